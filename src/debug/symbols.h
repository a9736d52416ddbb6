#pragma once
// Names for addresses: read from an assembler's symbol file or taken from
// our own assembler's label list. Lookups ignore case, as the assemblers do.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Symbols {
 public:
  void Clear();
  void Set(const std::string& name, int value);
  std::optional<int> Find(std::string_view name) const;
  // The name shown for a value (the first defined), or nullptr.
  const std::string* NameAt(int value) const;
  size_t symbolCount() const { return byName_.size(); }

  // Reads a symbol file: pasmo's "label EQU value", z80asm's "label: equ $value",
  // "DEFC label = value", and our assembler's label lines "HHHH  LABEL:".
  // Values may be decimal, 0x.., $.., #.. or ..H. Comments after ";" are
  // ignored. Returns why the text is no symbol file (empty on success); a
  // line that is none of the forms makes the file fail with its number.
  std::string Parse(std::string_view text);
  // Every symbol of `other`, replacing those of the same name.
  void Merge(const Symbols& other);
  // Our assembler's label list ("2713  EE:" entries).
  void AddAssemblerLabels(const std::vector<std::string>& labels);

 private:
  struct Entry {
    std::string name;
    int value;
  };
  std::map<std::string, Entry> byName_;       // key: the name in upper case
  std::multimap<int, std::string> byValue_;   // in definition order per value
};

// A number as the debugger reads one: decimal, or hexadecimal as 0x1F, $1F,
// #1F or 1Fh (the h form starting with a digit).
std::optional<int64_t> ParseDebugNumber(std::string_view text);
