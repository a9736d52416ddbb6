#pragma once
// One named shared-memory map as one process sees it, over POSIX shared
// memory: the sound block and the handshake byte that the emulator and
// the player share. Failures throw an MMapperError with the number and
// description of the map's error table; n in a description is the
// system's error number (errno).

#include <cstdint>
#include <stdexcept>
#include <string>

struct MMapperError : std::runtime_error {
  MMapperError(uint32_t number, const std::string& description)
      : std::runtime_error(description), number(number), description(description) {}
  uint32_t number;
  std::string source = "MMapper";
  std::string description;
};

class MMapper {
 public:
  MMapper() = default;
  ~MMapper();
  MMapper(const MMapper&) = delete;
  MMapper& operator=(const MMapper&) = delete;

  // Creates the map "name" of `size` bytes, or opens it when it exists,
  // and maps it whole; true when it existed already. A fresh map reads 0.
  bool CreateMap(const std::string& name, long size);
  // Opens an existing map and maps its first `size` bytes.
  void OpenMap(const std::string& name, long size);
  void ReadMap(void* destination, long size) const;
  void WriteMap(const void* source, long size);
  // The map's first byte read with acquire and written with release order:
  // the handshake byte, so that the block written before it is seen whole
  // by the process that reads it after. Errors as ReadMap/WriteMap.
  uint8_t ReadByte() const;
  void WriteByte(uint8_t value);
  void CloseMap();

  bool isOpen() const { return fd_ >= 0; }
  long size() const { return size_; }

 private:
  void Map(long size, uint32_t errorNumber);

  int fd_ = -1;
  void* view_ = nullptr;
  long size_ = 0;
};

// The two maps the emulator and the player share: the sound block and the
// handshake byte. KAVRILON2_MAP_SUFFIX, when set, is appended to both
// names, so that test runs beside a real session never meet its maps.
inline constexpr char kSoundBlockMap[] = "VARuvo";
inline constexpr char kHandshakeMap[] = "VARuvo2";
std::string SoundMapName(const char* base);
