#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of `data` or says why not (a short write on a full disk is an error, not a success).
std::string WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Reason(errno);
    }
    if (n == 0) return Reason(ENOSPC);
    data += n;
    size -= static_cast<size_t>(n);
  }
  return {};
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}


// Temporary files of a save are named ".<target>.kvsave-XXXXXX" beside the target.
std::string TempPrefix(const std::string& base) { return "." + base + ".kvsave-"; }

// A save killed half-way leaves its temporary file behind. After the next
// save of the same target succeeds, this user's temporary files of that
// target whose writer is gone (their lock is free) are removed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = TempPrefix(base);
  const int dfd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dfd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// Where an output path leads: every link on the way followed, as the
// kernel's protected-symlinks rule would, except a link in a folder that
// everyone may write with the sticky bit (/tmp) that belongs neither to
// this user nor to the folder's owner: another user planted it.
struct OutputTarget {
  std::string path;  // absolute, no link in it
  bool exists = false;
  struct stat st {};
};

std::string FindOutputTarget(const std::string& name, OutputTarget& target) {
  std::string resolved;
  if (name[0] != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return Reason(errno);
    resolved = cwd;
    std::free(cwd);
  }
  // The components still to walk, the next one first.
  std::vector<std::string> rest;
  auto push = [&rest](const std::string& path) {
    std::vector<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
      const size_t slash = std::min(path.find('/', at), path.size());
      if (slash > at) parts.push_back(path.substr(at, slash - at));
      at = slash + 1;
    }
    rest.insert(rest.end(), parts.rbegin(), parts.rend());
  };
  push(name);
  int links = 0;
  while (!rest.empty()) {
    const std::string part = rest.back();
    rest.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      resolved = Folder(resolved.empty() ? "/" : resolved);
      if (resolved == "/") resolved.clear();
      continue;
    }
    const std::string candidate = resolved + "/" + part;
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) {
      if (errno != ENOENT || !rest.empty()) return Reason(errno);
      target.path = candidate;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!rest.empty() && !S_ISDIR(st.st_mode)) return Reason(ENOTDIR);
      resolved = candidate;
      continue;
    }
    if (++links > 40) return Reason(ELOOP);
    struct stat folder {};
    if (::stat(resolved.empty() ? "/" : resolved.c_str(), &folder) != 0) return Reason(errno);
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) return "link owned by another user";
    std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = ::readlink(candidate.c_str(), to.data(), to.size());
    if (n < 0) return Reason(errno);
    to.resize(static_cast<size_t>(n));
    if (!to.empty() && to[0] == '/') resolved.clear();
    push(to);
  }
  // The path named a folder ("/", "." or "dir/").
  target.path = resolved.empty() ? "/" : resolved;
  target.exists = true;
  return ::stat(target.path.c_str(), &target.st) == 0 ? std::string() : Reason(errno);
}

// Only a regular file is written over: renaming over a device or a FIFO
// would replace it for everyone (/dev/full among them). A target this user
// may not write is kept; root may write any file, but one whose write bits
// are all off was made read-only on purpose.
std::string MayReplace(const OutputTarget& target) {
  if (!target.exists) return {};
  if (!S_ISREG(target.st.st_mode))
    return S_ISDIR(target.st.st_mode) ? "is a folder, not a regular file" : "not a regular file";
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return Reason(errno);
  if (::geteuid() == 0 && (target.st.st_mode & 0222) == 0) return Reason(EACCES);
  return {};
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string OpenRegularFile(const std::string& path, int& fd, uint64_t& size) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Reason(errno);
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0)
    error = Reason(errno);
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? "is a folder, not a regular file" : "not a regular file";
  if (!error.empty()) {
    ::close(fd);
    fd = -1;
    return error;
  }
  size = static_cast<uint64_t>(st.st_size);
  return {};
}

std::string ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit, Oversize oversize) {
  bytes.clear();
  int fd = -1;
  uint64_t size = 0;
  if (std::string e = OpenRegularFile(path, fd, size); !e.empty()) return e;
  std::string error;
  if (size > limit && oversize == Oversize::Refuse) {
    error = "longer than " + std::to_string(limit) + " bytes";
  } else {
    const size_t want = std::min<uint64_t>(size, limit);
    bytes.resize(want);
    size_t got = 0;
    while (got < want) {
      const ssize_t n = ::read(fd, bytes.data() + got, want - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = Reason(errno);
        break;
      }
      if (n == 0) break;  // the file shrank while we read it
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (!error.empty()) bytes.clear();
  return error;
}

namespace {

// A temporary file beside `name`'s target, with the mode the target will
// get (`path`: the target itself, every link followed), locked until it
// takes the target's place. Empty on success.
std::string OpenTemporaryBeside(const std::string& name, int& fd, std::string& path, std::string& temp, mode_t& mode) {
  if (name.empty()) return "no file name";
  OutputTarget target;
  if (std::string e = FindOutputTarget(name, target); !e.empty()) return e;
  if (std::string e = MayReplace(target); !e.empty()) return e;
  mode = target.exists ? target.st.st_mode & 07777 : CreationMode();
  path = target.path;
  temp = Folder(path) + "/" + TempPrefix(BaseName(path)) + "XXXXXX";
  fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Reason(errno);
  // Held until the rename: a lock that can be taken marks a temporary file whose writer is gone.
  ::flock(fd, LOCK_EX);
  return {};
}

// The temporary file made complete and put in the target's place; on
// failure it goes. After a success this user's stale temporary files of
// the same target go too.
std::string CommitTemporary(int fd, const std::string& temp, const std::string& path, mode_t mode, std::string error) {
  if (error.empty() && ::fchmod(fd, mode) != 0) error = Reason(errno);
  if (error.empty() && ::fsync(fd) != 0) error = Reason(errno);
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = Reason(errno);
  if (!error.empty()) ::unlink(temp.c_str());
  ::close(fd);
  if (error.empty()) RemoveStaleTemporaries(Folder(path), BaseName(path));
  return error;
}

}  // namespace

std::string WriteFileAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
  int fd = -1;
  std::string path, temp;
  mode_t mode = 0;
  if (std::string e = OpenTemporaryBeside(name, fd, path, temp, mode); !e.empty()) return e;
  return CommitTemporary(fd, temp, path, mode, WriteAll(fd, bytes.data(), bytes.size()));
}

std::string WriteFileAtomic(const std::string& path, const std::string& text) {
  return WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

AppendFile::~AppendFile() { Close(); }

namespace {

// The output file itself, opened for writing (`flags` added) by the rules
// of every output: a regular file this user may write, reached by no link
// another user planted. `fd` is -1 on failure.
std::string OpenOutputInPlace(const std::string& path, int flags, int& fd) {
  fd = -1;
  if (path.empty()) return "no file name";
  OutputTarget target;
  if (std::string e = FindOutputTarget(path, target); !e.empty()) return e;
  if (std::string e = MayReplace(target); !e.empty()) return e;
  fd = ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | flags, 0666);
  if (fd < 0) return Reason(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return "not a regular file";
  }
  return {};
}

}  // namespace

std::string AppendFile::Open(const std::string& path) {
  Close();
  return OpenOutputInPlace(path, O_APPEND, fd_);
}

std::string AppendFile::Write(const uint8_t* data, size_t size) {
  if (fd_ < 0) return "not open";
  std::string error = WriteAll(fd_, data, size);
  if (!error.empty()) Close();
  return error;
}

std::string AppendFile::Close() {
  if (fd_ < 0) return {};
  std::string error;
  if (::fsync(fd_) != 0 && errno != EINVAL) error = Reason(errno);
  if (::close(fd_) != 0 && error.empty()) error = Reason(errno);
  fd_ = -1;
  return error;
}

std::string FlushStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Reason(errno ? errno : EIO);
  return {};
}

StreamFile::~StreamFile() { Abandon(); }

std::string StreamFile::Open(const std::string& path, Mode mode) {
  Abandon();
  error_.clear();
  mode_ = mode;
  position_ = 0;
  if (mode == Mode::Atomic) {
    mode_t fileMode = 0;
    error_ = OpenTemporaryBeside(path, fd_, target_, temp_, fileMode);
    fileMode_ = fileMode;
    if (!error_.empty()) fd_ = -1;
    return error_;
  }
  // Opened without truncating first: only a regular file is ever emptied.
  if ((error_ = OpenOutputInPlace(path, 0, fd_)).empty() && ::ftruncate(fd_, 0) != 0) error_ = Reason(errno);
  if (!error_.empty() && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  return error_;
}

std::string StreamFile::Write(const uint8_t* data, size_t size) {
  if (std::string e = WriteAt(position_, data, size); !e.empty()) return e;
  position_ += size;
  return {};
}

std::string StreamFile::WriteAt(uint64_t offset, const uint8_t* data, size_t size) {
  if (!error_.empty()) return error_;
  if (fd_ < 0) return error_ = "not open";
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return error_ = Reason(errno);
    }
    if (n == 0) return error_ = Reason(ENOSPC);
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return {};
}

std::string StreamFile::Finish() {
  if (fd_ < 0) return error_;
  const int fd = std::exchange(fd_, -1);
  if (mode_ == Mode::Atomic) return error_ = CommitTemporary(fd, temp_, target_, fileMode_, error_);
  // What was written stays, also after a failed write: a recording keeps its playable part.
  std::string e;
  if (::fsync(fd) != 0 && errno != EINVAL) e = Reason(errno);
  if (::close(fd) != 0 && e.empty()) e = Reason(errno);
  if (error_.empty()) error_ = e;
  return error_;
}

void StreamFile::Abandon() {
  if (fd_ < 0) return;
  ::close(std::exchange(fd_, -1));
  if (mode_ == Mode::Atomic) ::unlink(temp_.c_str());
}
