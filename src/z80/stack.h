#pragma once
// Stack and jump helpers shared by the executors and the interrupt entries.

#include <cstddef>

#include "core/machine.h"
#include "hw/memory.h"

// High byte at the higher address: SP-1 gets v / 256, SP-2 gets v mod 256.
// The addresses are masked, so the accesses need no wrap of their own (SP
// may stand at 0x10000 after a pop: one below it is 0xFFFF all the same).
// Both bytes in one mapped 4 KB piece (all but one SP in 4096) are one
// word at the host; otherwise, and in pieces without an entry (the
// decoder's path, where watches look), the two accesses go one by one,
// high byte first.
inline __attribute__((always_inline)) void Push16(Machine& m, int v) {
  Cpu& c = m.cpu;
  const unsigned lo = static_cast<unsigned>(c.SP - 2) & 0xFFFF;
  const size_t off = lo & 0xFFF;
  uint8_t* p = m.mem.page[lo >> 12];
  if (p && off != 0xFFF) [[likely]] {
    StoreWordLE(p + off, v);
  } else {
    MemPoke(m, (c.SP - 1) & 0xFFFF, static_cast<uint8_t>(v >> 8));
    MemPoke(m, static_cast<int>(lo), static_cast<uint8_t>(v & 0xFF));
  }
  c.SP = static_cast<int>(lo);
}

// Low byte first; SP + 1 is wrapped by the next access. One word at the
// host as Push16 takes it.
inline __attribute__((always_inline)) int Pop16(Machine& m) {
  Cpu& c = m.cpu;
  const unsigned at = static_cast<unsigned>(c.SP) & 0xFFFF;
  const int next = static_cast<int>((at + 1) & 0xFFFF);
  const size_t off = at & 0xFFF;
  const uint8_t* p = m.mem.page[at >> 12];
  int v;
  if (p && off != 0xFFF) [[likely]] {
    v = LoadWordLE(p + off);
  } else {
    const int lo = MemPeek(m, static_cast<int>(at));
    v = MemPeek(m, next) << 8 | lo;
  }
  c.SP = next + 1;
  return v;
}

inline void PopPC(Machine& m) { m.cpu.PC = Pop16(m); }

// Pushes the address after the three-byte CALL.
inline void CallTo(Machine& m, int target) {
  Push16(m, (m.cpu.PC + 3) & 0xFFFF);
  m.cpu.PC = target;
}

// Pushes the address after the one-byte RST.
inline void RstTo(Machine& m, int target) {
  Push16(m, (m.cpu.PC + 1) & 0xFFFF);
  m.cpu.PC = target;
}

// d is the raw displacement byte of a two-byte JR or DJNZ; wrapped at the next fetch.
inline void JumpRelative(Machine& m, int d) { m.cpu.PC = m.cpu.PC + 2 + (d < 128 ? d : d - 256); }
