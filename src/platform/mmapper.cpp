/*
 * Keeps one POSIX shared-memory object open and mapped, and chooses the names under which a pair
 * of such maps is made. CreateMap and CreateFreshMap go through Open, which makes or finds the
 * object, checks its owner and mode, sizes it and hands it to Map; OpenMap takes an existing
 * object to Map without resizing it. ReadMap and WriteMap copy from the start of the view after
 * checking the object's size again. The descriptor marks the open state, so a failed opening
 * closes it and resets it to -1 before throwing. CreateSoundMaps falls back to random names when
 * the usual pair is not private.
 */
#include "platform/mmapper.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <cstdlib>
#include <cstring>

namespace {

// POSIX names start with a slash: "VARuvo" is "/VARuvo".
std::string PosixName(const std::string& name) { return name.empty() || name[0] != '/' ? "/" + name : name; }

// Reads errno at the moment of the call, so callers that close a descriptor first must save and
// restore it.
[[noreturn]] void Fail(uint32_t number, const std::string& what) {
  throw MMapperError(number, what + std::to_string(errno));
}

// Called before an open map is closed, so a bad size leaves that map as it was.
void CheckSize(long size) {
  if (size <= 0) throw MMapperError(5, "Size must be at least 1 byte");
}

}  // namespace

// Base "VARuvo", user 1000 and part "k3" give "VARuvo.1000.k3". A process with another suffix in
// its environment arrives at another name.
std::string SoundMapName(const char* base, const std::string& privatePart) {
  const char* suffix = std::getenv("KAVRILON2_MAP_SUFFIX");
  return std::string(base) + "." + std::to_string(::geteuid()) + (privatePart.empty() ? "" : "." + privatePart) +
         (suffix ? suffix : "");
}

// The cast matters: isalnum is undefined for a negative char.
bool ValidPrivatePart(const std::string& part) {
  return !part.empty() && part.size() <= 32 &&
         std::all_of(part.begin(), part.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

SoundMaps CreateSoundMaps(MMapper& block, long blockSize, MMapper& handshake) {
  SoundMaps maps;
  try {
    block.CreateMap(SoundMapName(kSoundBlockMap), blockSize);
    handshake.CreateMap(SoundMapName(kHandshakeMap), 1);
    return maps;
  } catch (const MMapperError& e) {
    // Only a map that is not private leads to the fallback; other errors go to the caller.
    if (e.number != kMapNotPrivate) throw;
    maps.notice = e.description;
  }
  // The block may have opened before the handshake was refused. Both are dropped, so that a usual
  // map is never paired with a private one.
  block.CloseMap();
  handshake.CloseMap();
  std::random_device random;
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int attempt = 0;; ++attempt) {
    maps.privatePart.clear();
    // sizeof counts the closing NUL, hence the -1: 62 characters to draw from.
    for (int i = 0; i < 12; ++i) maps.privatePart += digits[random() % (sizeof digits - 1)];
    try {
      block.CreateFreshMap(SoundMapName(kSoundBlockMap, maps.privatePart), blockSize);
      handshake.CreateFreshMap(SoundMapName(kHandshakeMap, maps.privatePart), 1);
      maps.notice += "; using the private maps " + SoundMapName(kSoundBlockMap, maps.privatePart) + " and " +
                     SoundMapName(kHandshakeMap, maps.privatePart);
      return maps;
    } catch (const MMapperError&) {
      // Someone made a map of that name first: another random part, a few times.
      if (block.isOpen()) ::shm_unlink(PosixName(SoundMapName(kSoundBlockMap, maps.privatePart)).c_str());
      // Closed only after the test above, which takes an open block as the sign that the handshake
      // was what failed.
      block.CloseMap();
      handshake.CloseMap();
      // Attempts run from 0 to 7, so the eighth failure is passed on.
      if (attempt == 7) throw;
    }
  }
}

MMapper::~MMapper() {
  if (isOpen()) CloseMap();
}

// Takes charge of fd_: when mapping fails, the descriptor is closed and the object counts as not
// open.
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

void MMapper::Open(const std::string& name, long size, bool mayExist, bool& existed) {
  CheckSize(size);
  if (isOpen()) CloseMap();
  const std::string posix = PosixName(name);
  // Only this user's processes share the maps.
  existed = false;
  // O_EXCL tells a new map from an existing one in a single step: of two programs starting
  // together, one creates it and the other gets EEXIST and opens it below.
  fd_ = ::shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0 && errno == EEXIST && mayExist) {
    existed = true;
    fd_ = ::shm_open(posix.c_str(), O_RDWR | O_CLOEXEC, 0600);
  }
  if (fd_ < 0) Fail(0x80049300u, "CreateFileMapping system error ");
  // A map is touched only once it has its size (a zero-sized one raises SIGBUS);
  // the other program may have made it an instant ago, not yet sized.
  struct stat st {};
  int error = 0;
  // Owner and mode are checked before the size is touched, so a foreign map is never resized. Mode
  // 0640 leaves 040 under the mask 077 and is refused. ftruncate only ever grows the map here, and
  // the added bytes read 0; a larger map keeps its size.
  if (::fstat(fd_, &st) != 0) {
    error = errno;
  } else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    // Another user could read the handshake, inject blocks or shrink the map under us.
    ::close(fd_);
    fd_ = -1;
    throw MMapperError(kMapNotPrivate, "the shared map " + posix +
                                           (st.st_uid != ::geteuid() ? " belongs to another user" : " is open to others") +
                                           " and is not used");
  } else if (st.st_size < size && ::ftruncate(fd_, size) != 0) {
    error = errno;
  }
  if (error) {
    ::close(fd_);
    fd_ = -1;
    errno = error;
    Fail(0x80049300u, "CreateFileMapping system error ");
  }
  Map(size, 0x80049302u);
}

bool MMapper::CreateMap(const std::string& name, long size) {
  bool existed = false;
  Open(name, size, true, existed);
  return existed;
}

void MMapper::CreateFreshMap(const std::string& name, long size) {
  bool existed = false;
  Open(name, size, false, existed);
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
    // No system call failed here, so Fail is given an error number to report.
    errno = EINVAL;
    Fail(0x80049306u, "MapViewOfFile system error ");
  }
  Map(size, 0x80049306u);
}

// Another process can truncate the object after it was mapped, so its present size is asked for at
// each copy.
void MMapper::CheckMapped(uint32_t errorNumber) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < size_)
    throw MMapperError(errorNumber, "the shared map has shrunk to " + std::to_string(st.st_size) + " bytes");
}

// A size of 0 copies nothing but still needs an open map.
void MMapper::ReadMap(void* destination, long size) const {
  if (size > size_) throw MMapperError(5, "Size must not exceed mapped size");
  if (!isOpen()) throw MMapperError(0x80049308u, "ReadMap: Map not open");
  CheckMapped(0x80049308u);
  if (size > 0) std::memcpy(destination, view_, static_cast<size_t>(size));
}

// A plain copy without a lock: the order between the processes is left to the callers.
void MMapper::WriteMap(const void* source, long size) {
  if (size > size_) throw MMapperError(5, "Size must not exceed mapped size");
  if (!isOpen()) throw MMapperError(0x8004930Au, "WriteMap: Map not open");
  CheckMapped(0x8004930Au);
  if (size > 0) std::memcpy(view_, source, static_cast<size_t>(size));
}

// The name is not unlinked, so the map and its contents outlive this process. A second call does
// nothing.
void MMapper::CloseMap() {
  if (view_) ::munmap(view_, static_cast<size_t>(size_));
  if (fd_ >= 0) ::close(fd_);
  view_ = nullptr;
  fd_ = -1;
}
