#include "platform/mmapper.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// POSIX names start with a slash: "VARuvo" is "/VARuvo".
std::string PosixName(const std::string& name) { return name.empty() || name[0] != '/' ? "/" + name : name; }

[[noreturn]] void Fail(uint32_t number, const std::string& what) {
  throw MMapperError(number, what + std::to_string(errno));
}

void CheckSize(long size) {
  if (size <= 0) throw MMapperError(5, "Size must be at least 1 byte");
}

}  // namespace

std::string SoundMapName(const char* base) {
  const char* suffix = std::getenv("KAVRILON2_MAP_SUFFIX");
  return std::string(base) + (suffix ? suffix : "");
}

MMapper::~MMapper() {
  if (isOpen()) CloseMap();
}

void MMapper::Map(long size, uint32_t errorNumber) {
  void* view = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    errno = error;
    Fail(errorNumber, "MapViewOfFile system error ");
  }
  view_ = view;
  size_ = size;
}

bool MMapper::CreateMap(const std::string& name, long size) {
  CheckSize(size);
  if (isOpen()) CloseMap();
  const std::string posix = PosixName(name);
  // Only this user's processes share the maps.
  bool existed = false;
  fd_ = ::shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0 && errno == EEXIST) {
    existed = true;
    fd_ = ::shm_open(posix.c_str(), O_RDWR | O_CLOEXEC, 0600);
  }
  if (fd_ < 0) Fail(0x80049300u, "CreateFileMapping system error ");
  // A map is touched only once it has its size (a zero-sized one raises SIGBUS);
  // the other program may have made it an instant ago, not yet sized.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || (st.st_size < size && ::ftruncate(fd_, size) != 0)) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    errno = error;
    Fail(0x80049300u, "CreateFileMapping system error ");
  }
  Map(size, 0x80049302u);
  return existed;
}

void MMapper::OpenMap(const std::string& name, long size) {
  CheckSize(size);
  if (isOpen()) CloseMap();
  fd_ = ::shm_open(PosixName(name).c_str(), O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) Fail(0x80049304u, "OpenFileMapping system error ");
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && st.st_size < size) {
    // Mapping past the end of the object would fault on the first touch.
    ::close(fd_);
    fd_ = -1;
    errno = EINVAL;
    Fail(0x80049306u, "MapViewOfFile system error ");
  }
  Map(size, 0x80049306u);
}

void MMapper::ReadMap(void* destination, long size) const {
  if (size > size_) throw MMapperError(5, "Size must not exceed mapped size");
  if (!isOpen()) throw MMapperError(0x80049308u, "ReadMap: Map not open");
  if (size > 0) std::memcpy(destination, view_, static_cast<size_t>(size));
}

void MMapper::WriteMap(const void* source, long size) {
  if (size > size_) throw MMapperError(5, "Size must not exceed mapped size");
  if (!isOpen()) throw MMapperError(0x8004930Au, "WriteMap: Map not open");
  if (size > 0) std::memcpy(view_, source, static_cast<size_t>(size));
}

uint8_t MMapper::ReadByte() const {
  if (size_ < 1) throw MMapperError(5, "Size must not exceed mapped size");
  if (!isOpen()) throw MMapperError(0x80049308u, "ReadMap: Map not open");
  return std::atomic_ref<uint8_t>(*static_cast<uint8_t*>(view_)).load(std::memory_order_acquire);
}

void MMapper::WriteByte(uint8_t value) {
  if (size_ < 1) throw MMapperError(5, "Size must not exceed mapped size");
  if (!isOpen()) throw MMapperError(0x8004930Au, "WriteMap: Map not open");
  std::atomic_ref<uint8_t>(*static_cast<uint8_t*>(view_)).store(value, std::memory_order_release);
}

void MMapper::CloseMap() {
  if (view_) ::munmap(view_, static_cast<size_t>(size_));
  if (fd_ >= 0) ::close(fd_);
  view_ = nullptr;
  fd_ = -1;
}
