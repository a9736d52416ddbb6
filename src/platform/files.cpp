#include "platform/files.h"

#include <fcntl.h>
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

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit, Oversize oversize) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Reason(errno);
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0) {
    error = Reason(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder, not a regular file" : "not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > limit && oversize == Oversize::Refuse) {
    error = "longer than " + std::to_string(limit) + " bytes";
  } else {
    const size_t want = std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit);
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
// get (`path`: the target itself, a link followed). Empty on success.
std::string OpenTemporaryBeside(const std::string& name, int& fd, std::string& path, std::string& temp, mode_t& mode) {
  if (name.empty()) return "no file name";
  // A link is followed, so that the file it names is replaced and the link stays.
  path = name;
  mode = CreationMode();
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    // Renaming over a device or a FIFO would replace it for everyone (/dev/full among them).
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "is a folder, not a regular file" : "not a regular file";
    mode = st.st_mode & 07777;
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  temp = Folder(path) + "/." + BaseName(path) + ".XXXXXX";
  fd = ::mkstemp(temp.data());
  return fd < 0 ? Reason(errno) : std::string();
}

// The temporary file made complete and put in the target's place; on failure it goes.
std::string CommitTemporary(int fd, const std::string& temp, const std::string& path, mode_t mode, std::string error) {
  if (error.empty() && ::fchmod(fd, mode) != 0) error = Reason(errno);
  if (error.empty() && ::fsync(fd) != 0) error = Reason(errno);
  if (::close(fd) != 0 && error.empty()) error = Reason(errno);
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = Reason(errno);
  if (!error.empty()) ::unlink(temp.c_str());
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

std::string AppendFile::Open(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd_ < 0) return Reason(errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return "not a regular file";
  }
  return {};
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
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd_ < 0) return error_ = Reason(errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? "is a folder, not a regular file" : "not a regular file";
  } else if (::ftruncate(fd_, 0) != 0) {
    error_ = Reason(errno);
  }
  if (!error_.empty()) {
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
