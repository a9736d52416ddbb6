#pragma once
// The memory image (all the machine's memories at fixed offsets), the 4 MB
// expansion memory and the page map that MemRead/MemWrite go through.

#include <cstdint>
#include <string>
#include <vector>

#include "core/zeroed_bytes.h"

inline constexpr int kImageSize = 0x3C001;            // elements 0..0x3C000
inline constexpr int kExpansionSize = 256 * 0x4000;   // 256 banks of 16 KB, bank fastest
inline constexpr char kMexCartridge[] = "mex4mb.crt";

// Image offsets of the regions.
inline constexpr int kVid0 = 0x10000, kCart = 0x14000, kSys = 0x18000, kSys2 = 0x1A000,
                     kExt = 0x1E000, kVid1 = 0x20000, kVid2 = 0x24000, kVid3 = 0x28000,
                     kIom1 = 0x2E000, kIom2 = 0x30000, kIom3 = 0x32000, kIom0 = 0x34000,
                     kHbf = 0x38000;

// Video bank n at its base offset (used by the map and the renderer).
inline constexpr int kVideoBankBase[4] = {kVid0, kVid1, kVid2, kVid3};

struct Memory {
  std::vector<uint8_t> image;      // kImageSize bytes, allocated once, never reallocated
  ZeroedBytes expansion;           // element (bank b, offset o) at o * 256 + b
  std::string cartridge;           // bare name of the plugged-in cartridge, "" when none

  // Base pointer of each 4 KB piece of the address space, so that
  // page[a >> 12][a & 0xFFF] is the byte at Z80 address a. Null where the
  // bytes are not contiguous (the expansion memory): those take the decoder.
  // Kept current by RefreshPageMap whenever a steering element changes; a
  // new machine starts with every entry null, which decodes every access
  // exactly, until its first reset or port setting builds the table.
  uint8_t* page[16] = {};
};
