#pragma once
// One emulator per user: an exclusive lock on a file, held for the life of
// the process. The folder is $KAVRILON2_LOCK_DIR (tests), else
// $XDG_RUNTIME_DIR, else /tmp.

#include <string>

class SingleInstance {
 public:
  explicit SingleInstance(std::string name = "kavrilon2");
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process holds the lock now (or the lock file cannot be
  // made at all, which is no reason to refuse the user); false when another
  // process holds it.
  bool Acquire();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};
