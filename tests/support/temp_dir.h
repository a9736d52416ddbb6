#pragma once
// A fresh folder of its own under the system's temporary folder, so that
// tests running at the same time (also from other builds) never share one.

#include <stdlib.h>

#include <filesystem>
#include <string>

inline std::filesystem::path MakeTempDir(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}
