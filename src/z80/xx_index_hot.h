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
//
// The instructions are two lists of entries (KV_INDEX_OPS, KV_INDEX_CB_OPS)
// that each place running them expands in its own way: IndexHot below as
// the cases of a switch that ends in one tail, the run loop as cases that
// each end with its own.

#include <cstddef>

#include "z80/xx.h"

namespace {

// The (Ix+d) address, wrapped.
KV_INLINE int IndexAt(int x, int d) { return (x + d) & 0xFFFF; }

// The (Ix+d) operand read and written; WZ takes its address, as on a Z80.
KV_INLINE uint8_t AtRead(Machine& m, int at) {
  m.cpu.WZ = at;
  return MemPeek(m, at);
}
KV_INLINE void AtWrite(Machine& m, int at, uint8_t v) {
  m.cpu.WZ = at;
  MemPoke(m, at, v);
}
// The operand replaced by f(operand) through one look at the page map: f
// sets the flags, a byte store after which the compiler would look the
// page up again.
template <class F>
KV_INLINE void AtModify(Machine& m, int at, F f) {
  m.cpu.WZ = at;
  if (uint8_t* p = m.mem.page[static_cast<unsigned>(at) >> 12]) [[likely]] {
    uint8_t& b = p[at & 0xFFF];
    b = f(b);
  } else {
    MemPoke(m, at, f(MemPeek(m, at)));
  }
}

// LD (nn),Ix and LD Ix,(nn); WZ becomes nn + 1.
KV_INLINE void StoreIndex(Machine& m, int pc, int x) {
  const int a = Operand16(m, pc);
  WriteWord(m, a, x);
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
KV_INLINE int LoadIndex(Machine& m, int pc) {
  const int a = Operand16(m, pc);
  m.cpu.WZ = (a + 1) & 0xFFFF;
  return ReadWord(m, a);
}

// A memory form of the DD CB and FD CB pages (low three bits 6, not 0x36)
// on the byte at `at`; returns its T-states.
KV_INLINE int IndexCb(Machine& m, int op, int at) {
  const int field = op >> 3 & 7;
  switch (op >> 6) {
    case 0:
      AtModify(m, at, [&](uint8_t x) {
        uint8_t v = x;
        Shift(m, field, x, v);
        return v;
      });
      return 23;
    case 1: BitTest(m, AtRead(m, at), field, at >> 8); return 20;
    case 2: AtModify(m, at, [&](uint8_t x) { return ResBit(x, field); }); return 23;
    default: AtModify(m, at, [&](uint8_t x) { return SetBit(x, field); }); return 23;
  }
}

// The entries: OP(opcode, operation, length, T-states). The length counts
// from the opcode (the prefix byte is behind PC already); 0 for JP (Ix),
// which sets PC. The expander has in scope m, c, pc (on the opcode), X
// (the index register, an int&), d (the signed byte after the opcode, read
// first whatever the opcode) and kIndexFull ("Full Z80" as it knows it).
#define KV_INDEX_OPS(OP)                                       \
  OP(09, X = Add16<kIndexFull>(m, X, BC(c)), 1, 15)            \
  OP(19, X = Add16<kIndexFull>(m, X, DE(c)), 1, 15)            \
  OP(29, X = Add16<kIndexFull>(m, X, X), 1, 15)                \
  OP(39, X = Add16<kIndexFull>(m, X, SPv(c)), 1, 15)           \
  OP(21, X = Operand16(m, pc), 3, 14)                          \
  OP(22, StoreIndex(m, pc, X), 3, 20)                          \
  OP(2A, X = LoadIndex(m, pc), 3, 20)                          \
  OP(23, X = (X + 1) & 0xFFFF, 1, 10)                          \
  OP(2B, X = (X - 1) & 0xFFFF, 1, 10)                          \
  OP(34, KV_INDEX_RMW(Inc8), 2, 23)                            \
  OP(35, KV_INDEX_RMW(Dec8), 2, 23)                            \
  OP(36, AtWrite(m, IndexAt(X, d), Operand8(m, pc, 2)), 3, 19) \
  OP(46, c.B = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(4E, c.C = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(56, c.D = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(5E, c.E = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(66, c.H = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(6E, c.L = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(7E, c.A = AtRead(m, IndexAt(X, d)), 2, 19)                \
  OP(70, AtWrite(m, IndexAt(X, d), c.B), 2, 19)                \
  OP(71, AtWrite(m, IndexAt(X, d), c.C), 2, 19)                \
  OP(72, AtWrite(m, IndexAt(X, d), c.D), 2, 19)                \
  OP(73, AtWrite(m, IndexAt(X, d), c.E), 2, 19)                \
  OP(74, AtWrite(m, IndexAt(X, d), c.H), 2, 19)                \
  OP(75, AtWrite(m, IndexAt(X, d), c.L), 2, 19)                \
  OP(77, AtWrite(m, IndexAt(X, d), c.A), 2, 19)                \
  OP(86, Add8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19) \
  OP(8E, Adc8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19) \
  OP(96, Sub8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19) \
  OP(9E, Sbc8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19) \
  OP(A6, And8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19) \
  OP(AE, Xor8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19) \
  OP(B6, Or8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19)  \
  OP(BE, Cp8<kIndexFull>(m, c.A, AtRead(m, IndexAt(X, d))), 2, 19)  \
  OP(E1, X = Pop16(m), 1, 14)                                  \
  OP(E5, PushValue(m, X), 1, 15)                               \
  OP(E9, pc = X, 0, 8)                                         \
  OP(F9, c.SP = X, 1, 10)
// INC (Ix+d) and DEC (Ix+d).
#define KV_INDEX_RMW(f) AtModify(m, IndexAt(X, d), [&](uint8_t x) { return f<kIndexFull>(m, x); })

// The memory forms of the DD CB and FD CB pages, by their final byte (low
// three bits 6; SLL, 0x36, and the register forms are left to the pages).
// Each runs as IndexCb(m, 0x<x>, the (Ix+d) address) in 3 bytes from the
// opcode, so that its operation and bit number are constants.
#define KV_INDEX_CB_ROW(M, h) M(h##6) M(h##E)
// BIT, RES or SET: the rows of the final byte's high digits a to d.
#define KV_INDEX_CB_BITS(M, a, b, c, d) \
  KV_INDEX_CB_ROW(M, a) KV_INDEX_CB_ROW(M, b) KV_INDEX_CB_ROW(M, c) KV_INDEX_CB_ROW(M, d)
// The rotates and shifts (SLL, 36, left out).
#define KV_INDEX_CB_SHIFTS(M) M(06) M(0E) M(16) M(1E) M(26) M(2E) M(3E)
#define KV_INDEX_CB_OPS(OP) \
  KV_INDEX_CB_SHIFTS(OP)    \
  KV_INDEX_CB_BITS(OP, 4, 5, 6, 7) KV_INDEX_CB_BITS(OP, 8, 9, A, B) KV_INDEX_CB_BITS(OP, C, D, E, F)

// `op` is the opcode after the DD or FD byte, h.pc its address (in range),
// `next` the byte after it, the displacement of the (Ix+d) forms.
template <bool kIY>
KV_INLINE Step IndexHot(Machine& m, uint8_t op, uint8_t next, Hot& h) {
  Cpu& c = m.cpu;
  int& X = kIY ? c.IY : c.IX;
  constexpr int kIndexFull = kAskFull;
  const int d = Signed8(next);
  int pc = h.pc, len = 0, t = 0;
  // DD CB d op and FD CB d op by 0x100 + their final byte.
  switch (op == 0xCB ? 0x100 | Operand8(m, pc, 2) : op) {
#define KV_CASE(x, operation, l, tt) \
  case 0x##x:                        \
    operation;                       \
    len = l;                         \
    t = tt;                          \
    break;
#define KV_CB_CASE(x)                     \
  case 0x1##x:                            \
    t = IndexCb(m, 0x##x, IndexAt(X, d)); \
    len = 3;                              \
    break;
    KV_INDEX_OPS(KV_CASE)
    KV_INDEX_CB_OPS(KV_CB_CASE)
#undef KV_CASE
#undef KV_CB_CASE
    default: return Step::OutOfLine;
  }
  h.pc = pc + len;
  h.clock += t;
  h.r += 1;
  return Step::Done;
}

// The opcode after a DD or FD byte at pc, and in `d` the byte after it,
// signed, through one look at the page map when both lie in one mapped
// piece.
KV_INLINE unsigned IndexFetch(Machine& m, int pc, int& d) {
  const uint8_t* p = m.mem.page[(static_cast<unsigned>(pc) >> 12) & 0xF];
  const std::size_t at = static_cast<unsigned>(pc) & 0xFFF;
  if (p && at != 0xFFF) [[likely]] {
    d = Signed8(p[at + 1]);
    return p[at];
  }
  const unsigned op = MemFetch(m, pc);
  d = Signed8(Operand8(m, pc, 1));
  return op;
}

}  // namespace
