#pragma once
// The common instructions of the DD and FD pages on the run loop's copy of
// PC, the frame clock and R (`Hot`, z80/xx.h), so that an indexed load or
// ALU operation runs inside the loop as the unprefixed page does: no store
// of the loop's registers, no call, no second dispatch. None of them reaches
// a port, the host or the requests. Every other opcode of the pages is left
// to xxDD/xxFD on the machine's own state (Step::OutOfLine, nothing
// touched), which run these through the same function. The prefix is not
// touched either: the loop comes here with none set, the pages clear
// theirs when the step is done.

#include "z80/xx.h"

namespace {

// A memory form of the DD CB and FD CB pages (low three bits 6, not 0x36)
// on the byte at `at`; returns its T-states.
KV_INLINE int IndexCb(Machine& m, int op, int at) {
  Cpu& c = m.cpu;
  const uint8_t x = MemPeek(m, at);
  const int field = op >> 3 & 7;
  c.WZ = at;
  switch (op >> 6) {
    case 0: {
      uint8_t v = x;
      Shift(m, field, x, v);
      MemPoke(m, at, v);
      return 23;
    }
    case 1: BitTest(m, x, field, at >> 8); return 20;
    case 2: MemPoke(m, at, ResBit(x, field)); return 23;
    default: MemPoke(m, at, SetBit(x, field)); return 23;
  }
}

// `op` is the opcode after the DD or FD byte, h.pc its address (in range),
// `next` the byte after it, the displacement of the (Ix+d) forms, read
// first whatever the opcode.
template <bool kIY>
KV_INLINE Step IndexHot(Machine& m, uint8_t op, uint8_t next, Hot& h) {
  Cpu& c = m.cpu;
  int& X = kIY ? c.IY : c.IX;
  const int d = Signed8(next);
  const int at = (X + d) & 0xFFFF;  // the (Ix+d) address, wrapped
  int len = 2, t = 19;
  switch (op) {
    case 0x09: X = Add16(m, X, BC(c)); len = 1; t = 15; break;
    case 0x19: X = Add16(m, X, DE(c)); len = 1; t = 15; break;
    case 0x29: X = Add16(m, X, X); len = 1; t = 15; break;
    case 0x39: X = Add16(m, X, SPv(c)); len = 1; t = 15; break;
    case 0x21: X = Operand16(m, h.pc); len = 3; t = 14; break;
    case 0x22: {
      const int a = Operand16(m, h.pc);
      WriteWord(m, a, X);
      c.WZ = (a + 1) & 0xFFFF;
      len = 3;
      t = 20;
      break;
    }
    case 0x2A: {
      const int a = Operand16(m, h.pc);
      X = ReadWord(m, a);
      c.WZ = (a + 1) & 0xFFFF;
      len = 3;
      t = 20;
      break;
    }
    case 0x23: X = (X + 1) & 0xFFFF; len = 1; t = 10; break;
    case 0x2B: X = (X - 1) & 0xFFFF; len = 1; t = 10; break;
    case 0x34: MemPoke(m, at, Inc8(m, MemPeek(m, at))); c.WZ = at; t = 23; break;
    case 0x35: MemPoke(m, at, Dec8(m, MemPeek(m, at))); c.WZ = at; t = 23; break;
    case 0x36: MemPoke(m, at, Operand8(m, h.pc, 2)); c.WZ = at; len = 3; break;

#define KV_LD_FROM(o) case o: Reg8(c, (o) >> 3 & 7) = MemPeek(m, at); c.WZ = at; break;
#define KV_LD_TO(o) case o: MemPoke(m, at, Reg8(c, (o) & 7)); c.WZ = at; break;
#define KV_ALU_AT(o) case o: Alu(m, (o) >> 3 & 7, MemPeek(m, at)); c.WZ = at; break;
    KV_LD_FROM(0x46) KV_LD_FROM(0x4E) KV_LD_FROM(0x56) KV_LD_FROM(0x5E) KV_LD_FROM(0x66) KV_LD_FROM(0x6E)
    KV_LD_FROM(0x7E)
    KV_LD_TO(0x70) KV_LD_TO(0x71) KV_LD_TO(0x72) KV_LD_TO(0x73) KV_LD_TO(0x74) KV_LD_TO(0x75) KV_LD_TO(0x77)
    KV_ALU_AT(0x86) KV_ALU_AT(0x8E) KV_ALU_AT(0x96) KV_ALU_AT(0x9E) KV_ALU_AT(0xA6) KV_ALU_AT(0xAE)
    KV_ALU_AT(0xB6) KV_ALU_AT(0xBE)
#undef KV_LD_FROM
#undef KV_LD_TO
#undef KV_ALU_AT

    case 0xE1: X = Pop16(m); len = 1; t = 14; break;
    case 0xE5: PushValue(m, X); len = 1; t = 15; break;
    case 0xE9: c.disp = d; h.pc = X; h.clock += 8; h.r += 1; return Step::Done;
    case 0xF9: c.SP = X; len = 1; t = 10; break;
    case 0xCB: {  // DD CB d op, FD CB d op: the memory forms here, the rest on the pages
      const uint8_t last = Operand8(m, h.pc, 2);
      // One case per memory form (low three bits 6), so that its operation
      // and bit number are constants; SLL (0x36) and the register forms go
      // to the pages.
      switch (last) {
#define KV_XCB(o) \
  case o: t = IndexCb(m, o, at); break;
#define KV_XCB8(b) \
  KV_XCB((b) + 0x06) KV_XCB((b) + 0x0E) KV_XCB((b) + 0x16) KV_XCB((b) + 0x1E) KV_XCB((b) + 0x26) KV_XCB((b) + 0x2E) \
  KV_XCB((b) + 0x3E)
        KV_XCB8(0x00) KV_XCB(0x46) KV_XCB(0x4E) KV_XCB(0x56) KV_XCB(0x5E) KV_XCB(0x66) KV_XCB(0x6E) KV_XCB(0x76)
        KV_XCB(0x7E) KV_XCB8(0x80) KV_XCB(0xB6) KV_XCB8(0xC0) KV_XCB(0xF6)
#undef KV_XCB8
#undef KV_XCB
        default: return Step::OutOfLine;
      }
      c.opcode = last;
      len = 3;
      break;
    }
    default: return Step::OutOfLine;
  }
  c.disp = d;
  h.pc += len;
  h.clock += t;
  h.r += 1;
  return Step::Done;
}

// The step after a DD (kIY false) or FD byte in the loop, h.pc on the
// opcode: a common instruction is done here; any other sets the prefix and
// is left to the page.
// The opcode and the byte after it are read through one look at the page
// map when both lie in one mapped piece.
template <bool kIY>
KV_INLINE Step IndexStep(Machine& m, Hot& h) {
  const uint8_t* p = m.mem.page[(static_cast<unsigned>(h.pc) >> 12) & 0xF];
  const int at = h.pc & 0xFFF;
  uint8_t op, next;
  if (p && at != 0xFFF) [[likely]] {
    op = p[at];
    next = p[at + 1];
  } else {
    op = MemFetch(m, h.pc);
    next = Operand8(m, h.pc, 1);
  }
  m.cpu.opcode = op;
  if (IndexHot<kIY>(m, op, next, h) == Step::Done) return Step::Done;
  m.cpu.prefix = kIY ? Prefix::FD : Prefix::DD;
  return Step::Prefix;
}

}  // namespace
