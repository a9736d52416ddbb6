/*
 * Moves a program between a cassette file's bytes and the machine's memory. Loading checks the
 * size, then writes the raw memory image, while saving reads through the current paging, so the
 * two can reach different bytes for one address.
 */
#include "media/cas.h"

#include <algorithm>
#include <cmath>

#include "core/host.h"
#include "hw/memory.h"

namespace {

void PokeWord(Machine& m, int address, int value) {
  m.mem.image[address] = static_cast<uint8_t>(value & 0xFF);
  m.mem.image[address + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

}  // namespace

std::string CheckCAS(const std::string& name, const std::vector<uint8_t>& file) {
  if (file.size() < static_cast<size_t>(kCasHeaderSize))
    return name + " is not a cassette file: it is shorter than the 144 header bytes";
  // Must follow the check above: the sizes are unsigned, so a shorter file would wrap to a huge
  // count here.
  const size_t data = file.size() - kCasHeaderSize;
  if (data > static_cast<size_t>(kCasMaxData))
    return name + " holds more than " + std::to_string(kCasMaxData) +
           " data bytes, the most that fit in RAM from 19EF to FFFF";
  return {};
}

bool LoadCAS(Machine& m, const std::string& name, const std::vector<uint8_t>& file) {
  if (std::string why = CheckCAS(name, file); !why.empty()) {
    m.host->Message(why, "Error", Icon::Critical);
    return false;
  }
  const int length = static_cast<int>(file.size()) - kCasHeaderSize;
  std::copy(file.begin() + kCasHeaderSize, file.end(), m.mem.image.begin() + kCasLoadAddress);
  PokeWord(m, kBasicStart, kCasLoadAddress);
  // One past the last data byte: a 244-byte file holds 100, giving 0x19EF + 100 = 0x1A53.
  PokeWord(m, kBasicEnd, kCasLoadAddress + length);
  return true;
}

int ClampCasAddress(double typed) {
  // A NaN would pass through the clamp, and its conversion to int is undefined; as 0 it becomes
  // 0x19EF.
  if (std::isnan(typed)) typed = 0;
  return static_cast<int>(std::nearbyint(std::clamp(typed, double(kCasLoadAddress), double(0xFFFF))));
}

std::vector<uint8_t> SaveCAS(Machine& m, int start, int end) {
  const int length = std::max(0, end - start);
  const int total = length + kCasHeaderSize;
  std::vector<uint8_t> file(static_cast<size_t>(total), 0);
  file[0] = 0x11;  // file type
  // Whole 128-byte blocks, then the remainder, headers included: 1000 data bytes make 1144, stored
  // as 8 and 120.
  file[2] = static_cast<uint8_t>(total / 128 & 0xFF);
  file[3] = static_cast<uint8_t>(total / 128 >> 8);
  file[4] = static_cast<uint8_t>(total % 128);
  file[129] = 0x01;  // program type
  file[130] = static_cast<uint8_t>(length & 0xFF);
  file[131] = static_cast<uint8_t>(length >> 8 & 0xFF);
  for (int i = 0; i < length; ++i) file[kCasHeaderSize + i] = MemPeek(m, (start + i) & 0xFFFF);
  return file;
}
