#pragma once
// A fresh folder of its own under the system's temporary folder, so that
// tests running at the same time (also from other builds) never share one.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#ifdef QT_CORE_LIB
#include <QString>
#endif

// The temporary folder of one test: made fresh, removed with everything in
// it when the test ends, with the small file helpers the tests that make
// files share.
class TempDir {
 public:
  explicit TempDir(const std::string& stem = "kv_test") : path_(Make(stem)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Stands wherever a path does; empty when the folder could not be made.
  operator const std::filesystem::path&() const { return path_; }
  const std::filesystem::path& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  const char* c_str() const { return path_.c_str(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string str() const { return path_.string(); }
#ifdef QT_CORE_LIB
  // The same for the window tests, as Qt names files.
  QString qPath() const { return QString::fromStdString(path_.string()); }
  QString filePath(const QString& name) const { return qPath() + "/" + name; }
#endif

  // Writes `bytes` to the file `name` in the folder; its whole path.
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path p = path_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  // The file's bytes; empty when it cannot be read.
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

 private:
  static std::filesystem::path Make(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
  }
  std::filesystem::path path_;
};
