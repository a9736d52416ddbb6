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
  // An existing map is used only when this user owns it and no one else
  // may open it; any other throws kMapNotPrivate.
  bool CreateMap(const std::string& name, long size);
  // Creates the map "name", which must not exist yet.
  void CreateFreshMap(const std::string& name, long size);
  // Opens an existing map and maps its first `size` bytes.
  void OpenMap(const std::string& name, long size);
  // Both check first that the map still has its size: a map shrunk under
  // us is an error, not a bus error on the next touch.
  void ReadMap(void* destination, long size) const;
  void WriteMap(const void* source, long size);
  void CloseMap();

  bool isOpen() const { return fd_ >= 0; }
  long size() const { return size_; }

 private:
  void Map(long size, uint32_t errorNumber);
  void Open(const std::string& name, long size, bool mayExist, bool& existed);
  void CheckMapped(uint32_t errorNumber) const;

  int fd_ = -1;
  void* view_ = nullptr;
  long size_ = 0;
};

// The error of a map found under our name that belongs to another user or
// that others may open: it is never used.
inline constexpr uint32_t kMapNotPrivate = 0x8004930Cu;

// The two maps the emulator and the player share: the sound block and the
// handshake byte, one pair per user: "VARuvo.<uid>" and "VARuvo2.<uid>".
// A private pair made when those are unusable carries a random part after
// the uid ("VARuvo.<uid>.<part>"). KAVRILON2_MAP_SUFFIX, when set, is
// appended last, so that test runs beside a real session never meet its maps.
inline constexpr char kSoundBlockMap[] = "VARuvo";
inline constexpr char kHandshakeMap[] = "VARuvo2";
std::string SoundMapName(const char* base, const std::string& privatePart = "");
// True for a random part as PrivateMapPart makes them (letters and digits).
bool ValidPrivatePart(const std::string& part);

// The emulator's pair: this user's maps, or, when one of them is another
// user's or open to others, a fresh private pair. `privatePart` is then the
// random part to hand to the player (tessomu --maps PART) and `notice` says
// once why; both stay empty otherwise. Throws MMapperError as CreateMap.
struct SoundMaps {
  std::string privatePart, notice;
};
SoundMaps CreateSoundMaps(MMapper& block, long blockSize, MMapper& handshake);
