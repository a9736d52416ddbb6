#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string LockDir() {
  for (const char* var : {"KAVRILON2_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
    const char* dir = std::getenv(var);
    if (dir && *dir) return dir;
  }
  return "/tmp";
}

}  // namespace

SingleInstance::SingleInstance(std::string name) {
  // /tmp is shared by every user: the user id keeps one user's copy from
  // locking out another's.
  path_ = LockDir() + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

bool SingleInstance::Acquire() {
  if (fd_ >= 0) return true;
  // Close-on-exec: a program we start must not keep the lock after we end.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  int rc;
  do rc = flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  fd_ = fd;
  return true;
}
