# Turns a text file into a C++ source defining `std::string_view NAME()`
# over its exact bytes. Every byte is written as a hex escape, so the
# table's CR LF line ends survive the compiler untouched; each line of the
# text becomes one string literal line of the source.
# Usage: cmake -DINPUT=file.txt -DOUTPUT=file.cpp -DNAME=Function -P embed_text.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
string(REPLACE "\\x0d\\x0a" "\\x0d\\x0a\"\n  \"" escaped "${escaped}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file, not this one.\n"
  "#include <string_view>\n"
  "namespace {\n"
  "constexpr char kData[] =\n  \"${escaped}\";\n"
  "}  // namespace\n"
  "std::string_view ${NAME}() { return {kData, sizeof kData - 1}; }\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
