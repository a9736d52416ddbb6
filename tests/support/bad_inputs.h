#pragma once
// The inputs a reader must refuse without blocking, half-loading or
// changing anything, each with the reason its refusal names. A row this
// user cannot make here (a file root may not read) is left out.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

struct BadInput {
  std::string what, reason;
  // Makes the input at `p` (nothing is there yet); false when it could not.
  std::function<bool(const std::filesystem::path& p)> make;
};

inline bool WriteFilled(const std::filesystem::path& p, size_t size) {
  std::ofstream f(p, std::ios::binary);
  f << std::string(size, 'A');
  return bool(f.flush());
}

// `limit`: the reader's size limit, for a file one byte longer; 0 leaves
// that row out (a reader that cuts a long file rather than refusing it).
inline std::vector<BadInput> BadInputs(size_t limit) {
  std::vector<BadInput> rows = {
      {"a folder", "is a folder, not a regular file",
       [](const auto& p) { return std::filesystem::create_directory(p); }},
      {"a FIFO", "not a regular file", [](const auto& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"a missing file", "No such file or directory", [](const auto&) { return true; }},
      {"a link to itself", "Too many levels of symbolic links",
       [](const auto& p) { return ::symlink(p.filename().c_str(), p.c_str()) == 0; }},
  };
  if (limit)
    rows.push_back({"a file too big", "longer than " + std::to_string(limit) + " bytes",
                    [limit](const auto& p) { return WriteFilled(p, limit + 1); }});
  if (::geteuid() != 0)  // root reads every file whatever its mode
    rows.push_back({"a file without read permission", "Permission denied",
                    [](const auto& p) { return WriteFilled(p, 1) && ::chmod(p.c_str(), 0200) == 0; }});
  return rows;
}
