#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

std::string WriteFileAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (name.empty()) return "no file name";
  // A link is followed, so that the file it names is replaced and the link stays.
  std::string path = name;
  mode_t mode = CreationMode();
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
  std::string temp = Folder(path) + "/." + BaseName(path) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Reason(errno);
  std::string error = WriteAll(fd, bytes.data(), bytes.size());
  if (error.empty() && ::fchmod(fd, mode) != 0) error = Reason(errno);
  if (error.empty() && ::fsync(fd) != 0) error = Reason(errno);
  if (::close(fd) != 0 && error.empty()) error = Reason(errno);
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = Reason(errno);
  if (!error.empty()) ::unlink(temp.c_str());
  return error;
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
