#pragma once
// MemRead/MemWrite: the Z80's view of the address space through the page
// map. The address is a caller's variable, wrapped into 0..0xFFFF in place
// (one step: callers pass -0x10000..0x1FFFF), so PC, SP and index sums
// come back into range at their first access.
//
// The map is a table of sixteen 4 KB base pointers rebuilt by
// RefreshPageMap whenever an element that steers it changes (ports 2, 3,
// 15, 24, 160 and the cartridge name). That keeps the per-access cost to a
// load and an index while a port write still takes effect on the very next
// access. Pieces without a contiguous home (the expansion memory, stored
// bank-fastest) have a null entry and go through the full decoder, and so
// do pieces the debugger watches: the decoder's read and write paths note
// watched accesses, so unwatched pieces pay nothing for them.

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/machine.h"

// One unsigned test and a mask: for the range callers pass, a negative
// address gains 0x10000 and one past 0xFFFF loses it, as two steps would.
inline __attribute__((always_inline)) void WrapAddress(int& a) {
  if (static_cast<unsigned>(a) > 0xFFFF) a &= 0xFFFF;
}

// The little-endian word at host address p, read and written as one.
inline __attribute__((always_inline)) int LoadWordLE(const uint8_t* p) {
  uint16_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native != std::endian::little) w = static_cast<uint16_t>(w << 8 | w >> 8);
  return w;
}
inline __attribute__((always_inline)) void StoreWordLE(uint8_t* p, int v) {
  uint16_t w = static_cast<uint16_t>(v);
  if constexpr (std::endian::native != std::endian::little) w = static_cast<uint16_t>(w << 8 | w >> 8);
  std::memcpy(p, &w, sizeof w);
}

// The location that address a (0..0xFFFF) reaches in the current port state,
// decoded from the port array without the table.
uint8_t& MemCell(Machine& m, int a);

// The decoder's paths, with the watchpoint test.
uint8_t MemReadSlow(Machine& m, int a);
void MemWriteSlow(Machine& m, int a, uint8_t v);

// Rebuild the page table from the port array and the cartridge name. Every
// writer of ports 2, 3, 15, 24, 160 or of mem.cartridge calls it.
void RefreshPageMap(Machine& m);

// Always inlined: on the instruction path a call would cost more than the access.
inline __attribute__((always_inline)) uint8_t MemRead(Machine& m, int& a) {
  WrapAddress(a);
  uint8_t* p = m.mem.page[static_cast<unsigned>(a) >> 12];
  return p ? p[a & 0xFFF] : MemReadSlow(m, a);
}

inline __attribute__((always_inline)) void MemWrite(Machine& m, int& a, uint8_t v) {
  WrapAddress(a);
  uint8_t* p = m.mem.page[static_cast<unsigned>(a) >> 12];
  if (p)
    p[a & 0xFFF] = v;
  else
    MemWriteSlow(m, a, v);
}

// The byte at a modulo 0x10000, for any a, a left as it is: the opcode
// fetch, whose PC the run loop wraps only where it stores it (the page and
// the offset are masked instead of the address). The byte comes widened,
// each way of reading it widening its own, so that a jump through a table
// indexed by it does not widen it once more where the two ways meet.
inline __attribute__((always_inline)) unsigned MemFetch(Machine& m, int a) {
  const uint8_t* p = m.mem.page[(static_cast<unsigned>(a) >> 12) & 0xF];
  if (p) [[likely]]
    return p[a & 0xFFF];
  return MemReadSlow(m, a & 0xFFFF);
}

// Reads and writes at an address that the caller does not keep.
inline __attribute__((always_inline)) uint8_t MemPeek(Machine& m, int a) { return MemRead(m, a); }
inline __attribute__((always_inline)) void MemPoke(Machine& m, int a, uint8_t v) { MemWrite(m, a, v); }

// What the debugger and the monitors read: the byte at address a through
// the map, noted by no watchpoint. Memory has no read side effects of its
// own and the decoder changes nothing, so they read a const machine.
inline uint8_t MemInspect(const Machine& m, int a) {
  WrapAddress(a);
  const uint8_t* p = m.mem.page[static_cast<unsigned>(a) >> 12];
  return p ? p[a & 0xFFF] : MemCell(const_cast<Machine&>(m), a);
}

// True when port element n steers the page map.
inline bool SteersPageMap(int n) { return n == 2 || n == 3 || n == 15 || n == 24 || n == 160; }
