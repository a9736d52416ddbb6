#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

enum class Lock { Held, Taken, Unusable };

// Opens and locks one lock file. Unusable (with the reason) when the file
// cannot be made or belongs to someone else: a stranger's file in /tmp must
// not lock us out.
Lock LockFile(const std::string& path, int& fd, std::string& why) {
  // Close-on-exec: a program we start must not keep the lock after we end.
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return Lock::Unusable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    why = path + ": not a regular file of this user";
    close(fd);
    return Lock::Unusable;
  }
  int rc;
  do rc = flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) return Lock::Held;
  const int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) return Lock::Taken;
  why = path + ": " + std::strerror(error);
  return Lock::Unusable;
}

// The fallback folder's own folder of this user, made 0700 when missing. It
// is used only when it is a real folder (no link) of this user that no one
// else may enter: a name another user took first holds no lock of ours.
bool PrivateFolder(const std::string& folder, std::string& why) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    why = folder + ": not a private folder of this user";
    return false;
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance(std::string name, std::string fallbackDir) {
  // The user id keeps one user's copy from locking out another's.
  const std::string file = "/" + name + "-" + std::to_string(getuid()) + ".lock";
  if (const char* dir = Env("KAVRILON2_LOCK_DIR")) {
    paths_.push_back(dir + file);
    return;
  }
  if (const char* dir = Env("XDG_RUNTIME_DIR")) paths_.push_back(dir + file);
  privateFolder_ = fallbackDir + "/kavrilon2-" + std::to_string(getuid());
  paths_.push_back(privateFolder_ + file);
}

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::Release() {
  for (int fd : fds_) close(fd);
  fds_.clear();
}

bool SingleInstance::Acquire() {
  if (!fds_.empty()) return true;
  problem_.clear();
  std::string why;
  for (const std::string& path : paths_) {
    int fd = -1;
    std::string reason;
    if (!privateFolder_.empty() && path.rfind(privateFolder_ + "/", 0) == 0 && !PrivateFolder(privateFolder_, reason)) {
      why += (why.empty() ? "" : "; ") + reason;
      continue;
    }
    switch (LockFile(path, fd, reason)) {
      case Lock::Held: fds_.push_back(fd); break;
      case Lock::Taken: Release(); return false;
      case Lock::Unusable: why += (why.empty() ? "" : "; ") + reason; break;
    }
  }
  if (fds_.empty()) problem_ = "no single-instance lock can be held (" + why + ")";
  return true;
}
