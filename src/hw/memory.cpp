#include "hw/memory.h"

#include <cstddef>

namespace {

bool MexPlugged(const Machine& m) { return m.mem.cartridge == kMexCartridge; }

uint8_t& Expansion(Machine& m, int offset) {
  return m.mem.expansion[offset * 256 + m.ports[160]];
}

}  // namespace

uint8_t& MemCell(Machine& m, int a) {
  uint8_t* M = m.mem.image.data();
  const auto& P = m.ports;
  switch (a >> 14) {
    case 0:
      switch (P[2] & 0x18) {
        case 0x00: return M[0x18000 + a];  // SYS
        case 0x08: return MexPlugged(m) ? Expansion(m, a) : M[0x14000 + a];  // CART
        case 0x10: return M[a];            // U0
        default: return M[0xC000 + a];     // U3
      }
    case 1:
      if (!(P[2] & 0x04)) return M[a];  // U1
      return M[kVideoBankBase[P[15] & 0x03] + a - 0x4000];
    case 2:
      if (P[2] & 0x20) return M[a];  // U2
      return M[kVideoBankBase[(P[15] & 0x0C) >> 2] + a - 0x8000];
    default:
      switch (P[2] & 0xC0) {
        case 0x00: return MexPlugged(m) ? Expansion(m, a - 0xC000) : M[0x8000 + a];  // CART
        case 0x40: return M[0xC000 + a];  // SYS
        case 0x80: return M[a];           // U3
        default:
          if (a >= 0xE000) return M[0x10000 + a];  // EXT
          switch (P[3] & 0xC0) {
            case 0x00:
              // Slot 0's own 4 KB: the region table puts it at 0x34000
              // (0x21000 + a would land in slot 1's memory).
              if (a >= 0xD000) return M[kIom0 + a - 0xD000];
              return M[kHbf + (P[24] & 0x30) * 0x100 + a - 0xC000];  // HBF0..3
            case 0x40: return M[0x22000 + a];  // IOM1
            case 0x80: return M[0x24000 + a];  // IOM2
            default: return M[0x26000 + a];    // IOM3
          }
      }
  }
}

// A watched byte notes the access: by its Z80 address, and by its image
// offset when a physical watch covers it (the expansion memory has none).
namespace {
void NoteWatched(Machine& m, int a, const uint8_t& cell, Access kind, uint8_t value) {
  Watches& w = m.watches;
  if (w.logical[a] & static_cast<uint8_t>(kind)) NoteAccess(w, kind, false, a, value);
  if (w.physical.empty()) return;
  const auto offset = &cell - m.mem.image.data();
  if (offset >= 0 && offset < static_cast<std::ptrdiff_t>(w.physical.size()) &&
      (w.physical[offset] & static_cast<uint8_t>(kind)))
    NoteAccess(w, kind, true, static_cast<int>(offset), value);
}
}  // namespace

uint8_t MemReadSlow(Machine& m, int a) {
  const uint8_t& cell = MemCell(m, a);
  if (m.watches.memory) [[unlikely]] NoteWatched(m, a, cell, Access::Read, cell);
  return cell;
}

void MemWriteSlow(Machine& m, int a, uint8_t v) {
  uint8_t& cell = MemCell(m, a);
  if (m.watches.memory) [[unlikely]] NoteWatched(m, a, cell, Access::Write, v);
  cell = v;
}

void RefreshPageMap(Machine& m) {
  const bool mex = MexPlugged(m);
  for (int n = 0; n < 16; ++n) {
    const int a = n << 12;
    const bool expansion =
        mex && ((a < 0x4000 && (m.ports[2] & 0x18) == 0x08) || (a >= 0xC000 && (m.ports[2] & 0xC0) == 0x00));
    uint8_t* base = &MemCell(m, a);
    // Every piece's home starts on a 4 KB boundary of the image.
    const bool watched = (m.watches.offMap >> n & 1) ||
                         (!m.watches.physical.empty() && m.watches.physicalPieces[(base - m.mem.image.data()) >> 12]);
    m.mem.page[n] = expansion || watched ? nullptr : base;
  }
}
