#pragma once
// Stack and jump helpers shared by the executors and the interrupt entries.

#include "core/machine.h"
#include "hw/memory.h"

// High byte at the higher address: SP-1 gets v / 256, SP-2 gets v mod 256.
// The addresses are masked, so the accesses need no wrap of their own (SP
// may stand at 0x10000 after a pop: one below it is 0xFFFF all the same).
// Both bytes in one mapped 4 KB piece (all but one SP in 4096) take one
// look at the page map; otherwise, and in pieces without an entry (the
// decoder's path, where watches look), the two accesses go one by one,
// high byte first.
inline __attribute__((always_inline)) void Push16(Machine& m, int v) {
  Cpu& c = m.cpu;
  const int hi = (c.SP - 1) & 0xFFFF, lo = (c.SP - 2) & 0xFFFF;
  uint8_t* p = m.mem.page[static_cast<unsigned>(lo) >> 12];
  if (p && (lo & 0xFFF) != 0xFFF) [[likely]] {
    p[(lo & 0xFFF) + 1] = static_cast<uint8_t>(v >> 8);
    p[lo & 0xFFF] = static_cast<uint8_t>(v & 0xFF);
  } else {
    MemPoke(m, hi, static_cast<uint8_t>(v >> 8));
    MemPoke(m, lo, static_cast<uint8_t>(v & 0xFF));
  }
  c.SP = lo;
}

// Low byte first; SP + 1 is wrapped by the next access. One look at the
// page map as Push16 takes it.
inline __attribute__((always_inline)) int Pop16(Machine& m) {
  Cpu& c = m.cpu;
  const int at = c.SP & 0xFFFF, next = (at + 1) & 0xFFFF;
  const uint8_t* p = m.mem.page[static_cast<unsigned>(at) >> 12];
  int lo, hi;
  if (p && (at & 0xFFF) != 0xFFF) [[likely]] {
    lo = p[at & 0xFFF];
    hi = p[(at & 0xFFF) + 1];
  } else {
    lo = MemPeek(m, at);
    hi = MemPeek(m, next);
  }
  c.SP = next + 1;
  return hi << 8 | lo;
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
