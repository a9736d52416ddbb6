#pragma once
// Flag and arithmetic helpers of the processor. Every helper works on the
// machine's registers and computes the flags the machine's Z80 gives; none
// of them charges T-states or counts R (the executors do). On the machine's
// processor none of them touches YF or XF: those two change only through
// POP AF, EX AF,AF' and snapshot loading. With "Full Z80" on, every
// instruction that sets the flags also sets YF and XF as a Z80 does, through
// SetYX or SetF, which also mark the instruction for the Z80's Q.
//
// The common instructions compute F whole and store it once (SetF): SF, ZF
// and PF of a result from a table, HF from bit 4 of a ^ n ^ r, the carry
// from the bits above the result, the overflow from the signs, all of the
// unbounded sum or difference computed in int.

#include <cstdint>
#include <iterator>

#include "core/machine.h"
#include "hw/memory.h"
#include "hw/ports.h"

// ---- conversions and tests ----------------------------------------------

inline int Signed8(int x) { return static_cast<int8_t>(x); }
inline int Signed16(int x) { return x < 0x8000 ? x : x - 0x10000; }
inline int TestBit(int value, int n) { return (value & kPow2[n]) != 0; }

namespace z80detail {
constexpr uint8_t ParityOf(int x) {
  int ones = 0;
  for (int b = 0; b < 8; ++b) ones += x >> b & 1;
  return (ones & 1) == 0;
}
struct ParityTable {
  uint8_t even[256];
  constexpr ParityTable() : even() {
    for (int x = 0; x < 256; ++x) even[x] = ParityOf(x);
  }
};
inline constexpr ParityTable kParity{};
}  // namespace z80detail

// 1 when the byte has an even number of 1 bits.
inline uint8_t Parity(int x) { return z80detail::kParity.even[x & 0xFF]; }

// "Full Z80" as a helper's caller knows it: kAskFull reads the machine's
// option; the run loop, built once for each setting, names it (0 or 1), so
// that its own instructions test nothing.
inline constexpr int kAskFull = -1;
template <int kFull>
inline __attribute__((always_inline)) bool FullZ80(const Machine& m) {
  if constexpr (kFull < 0)
    return m.options.fullZ80;
  else
    return kFull != 0;
}

// With "Full Z80" on: YF and XF from bits 5 and 3 of `v`, and the mark that
// this instruction set the flags. The run loop turns the mark into Q after
// each instruction: bits 5 and 3 of F when the instruction set the flags,
// else 0; SCF and CCF take their YF and XF from (Q XOR F) OR A, as the
// Z80 does. Off, nothing changes.
inline void SetYX(Machine& m, int v) {
  if (m.options.fullZ80) [[unlikely]] {
    Cpu& c = m.cpu;
    c.yx = static_cast<uint8_t>(v & (kYF | kXF));
    c.qSet = 1;
  }
}

namespace z80detail {
// SF and ZF of a byte; with PF its parity; the flags but CF, YF and XF of
// INC and DEC of a byte. `hvc`: HF, PF (overflow) and CF of a byte sum or
// difference r of a and n, from bits 4 to 8 of a ^ n ^ r, the carries (or
// borrows) into each bit of r: bit 4 is the half carry, bit 8 the carry out
// of bit 7, and the overflow is the carry into bit 7 (bit 7) differing from
// the carry out of it; `hvcn` the same with NF, for a difference. One
// table, so that one base address serves them all.
struct SignTables {
  uint8_t sz[256], szp[256], inc[256], dec[256], hvc[32], hvcn[32];
  constexpr SignTables() : sz(), szp(), inc(), dec(), hvc(), hvcn() {
    for (int i = 0; i < 32; ++i) {
      hvc[i] = static_cast<uint8_t>((i & 1 ? kHF : 0) | (((i >> 3) ^ (i >> 4)) & 1 ? kPF : 0) | (i >> 4 ? kCF : 0));
      hvcn[i] = static_cast<uint8_t>(hvc[i] | kNF);
    }
    for (int x = 0; x < 256; ++x) {
      sz[x] = static_cast<uint8_t>((x & kSF) | (x == 0 ? kZF : 0));
      szp[x] = static_cast<uint8_t>(sz[x] | (ParityOf(x) ? kPF : 0));
    }
    for (int x = 0; x < 256; ++x) {
      const int up = (x + 1) & 0xFF, down = (x - 1) & 0xFF;
      inc[x] = static_cast<uint8_t>(sz[up] | ((up & 0x0F) == 0 ? kHF : 0) | (x == 0x7F ? kPF : 0));
      dec[x] = static_cast<uint8_t>(sz[down] | ((down & 0x0F) == 0x0F ? kHF : 0) | (x == 0x80 ? kPF : 0) | kNF);
    }
  }
};
inline constexpr SignTables kSign{};
}  // namespace z80detail

inline int SZ(int r) { return z80detail::kSign.sz[r & 0xFF]; }
inline int SZP(int r) { return z80detail::kSign.szp[r & 0xFF]; }

// F from `flags` but for bits 5 and 3, which come from `yx` with "Full Z80"
// on and are kept with it off; the instruction is marked for Q. Nothing of
// the old F is read, so one instruction's flags never wait for the last's.
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void SetF(Machine& m, int flags, int yx) {
  Cpu& c = m.cpu;
  c.flags = static_cast<uint8_t>(flags & ~(kYF | kXF));
  // The mark is read only while the option is on: set with bits 5 and 3.
  if (FullZ80<kFull>(m)) [[unlikely]] {
    c.yx = static_cast<uint8_t>(yx & (kYF | kXF));
    c.qSet = 1;
  }
}

// SetF for flags that have bits 5 and 3 clear already (the tables' and the
// sums' flags below): the same store without the mask.
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void SetFClear(Machine& m, int flags, int yx) {
  Cpu& c = m.cpu;
  c.flags = static_cast<uint8_t>(flags);
  if (FullZ80<kFull>(m)) [[unlikely]] {
    c.yx = static_cast<uint8_t>(yx & (kYF | kXF));
    c.qSet = 1;
  }
}

// SF, ZF and PF of a byte result, the common tail of logic and shifts.
inline void SetSZP(Cpu& c, int r) { c.flags = static_cast<uint8_t>((c.flags & ~(kSF | kZF | kPF)) | SZP(r)); }

// ---- 8-bit arithmetic and logic on A ---------------------------------------


// The flags of a + n + carry (NF 0), r being the sum.
inline __attribute__((always_inline)) int AddFlags8(unsigned a, unsigned n, unsigned r) {
  return z80detail::kSign.sz[r & 0xFF] | z80detail::kSign.hvc[(a ^ n ^ r) >> 4];
}
// The flags of a - n - carry (NF 1), r being the difference.
inline __attribute__((always_inline)) int SubFlags8(int a, int n, int r) {
  return SZ(r) | z80detail::kSign.hvcn[((a ^ n ^ r) >> 4) & 0x1F];
}
inline int Carry(const Cpu& c) { return c.flags & kCF; }

// The operations on A take A by reference: the machine's (m.cpu.A), or the
// copy the run loop keeps in a register.
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void AddA(Machine& m, uint8_t& A, unsigned n, unsigned carry) {
  const unsigned a = A, r = a + n + carry;
  A = static_cast<uint8_t>(r);
  SetFClear<kFull>(m, AddFlags8(a, n, r), r);
}
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void SubA(Machine& m, uint8_t& A, int n, int carry) {
  const int a = A, r = a - n - carry;
  A = static_cast<uint8_t>(r);
  SetFClear<kFull>(m, SubFlags8(a, n, r), r);
}

template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Add8(Machine& m, uint8_t& A, int n) { AddA<kFull>(m, A, n, 0); }
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Adc8(Machine& m, uint8_t& A, int n) { AddA<kFull>(m, A, n, Carry(m.cpu)); }
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Sub8(Machine& m, uint8_t& A, int n) { SubA<kFull>(m, A, n, 0); }
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Sbc8(Machine& m, uint8_t& A, int n) { SubA<kFull>(m, A, n, Carry(m.cpu)); }
// YF and XF from the operand, not the difference.
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Cp8(Machine& m, const uint8_t& A, int n) {
  const int a = A;
  SetFClear<kFull>(m, SubFlags8(a, n, a - n), n);
}

template <int kFull = kAskFull>
inline __attribute__((always_inline)) void And8(Machine& m, uint8_t& A, int n) {
  A &= n;
  SetFClear<kFull>(m, SZP(A) | kHF, A);
}
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Or8(Machine& m, uint8_t& A, int n) {
  A |= n;
  SetFClear<kFull>(m, SZP(A), A);
}
template <int kFull = kAskFull>
inline __attribute__((always_inline)) void Xor8(Machine& m, uint8_t& A, int n) {
  A ^= n;
  SetFClear<kFull>(m, SZP(A), A);
}

// ---- single-operand byte operations ----------------------------------------

// CF is kept.
template <int kFull = kAskFull>
inline __attribute__((always_inline)) uint8_t Inc8(Machine& m, int x) {
  const int f = z80detail::kSign.inc[x & 0xFF];
  SetFClear<kFull>(m, (m.cpu.flags & kCF) | f, x + 1);
  return static_cast<uint8_t>(x + 1);
}

template <int kFull = kAskFull>
inline __attribute__((always_inline)) uint8_t Dec8(Machine& m, int x) {
  const int f = z80detail::kSign.dec[x & 0xFF];
  SetFClear<kFull>(m, (m.cpu.flags & kCF) | f, x - 1);
  return static_cast<uint8_t>(x - 1);
}

// Common tail of the CB rotates and shifts: SF ZF PF from r, HF NF 0, CF given.
inline uint8_t ShiftResult(Machine& m, int r, int carry) {
  const uint8_t b = static_cast<uint8_t>(r);
  SetF(m, SZP(b) | carry, b);
  return b;
}

inline uint8_t Rlc(Machine& m, int x) { return ShiftResult(m, x << 1 | x >> 7, x >> 7); }
inline uint8_t Rrc(Machine& m, int x) { return ShiftResult(m, x >> 1 | (x & 1) << 7, x & 1); }
inline uint8_t Rl(Machine& m, int x) { return ShiftResult(m, x << 1 | Carry(m.cpu), x >> 7); }
inline uint8_t Rr(Machine& m, int x) { return ShiftResult(m, x >> 1 | Carry(m.cpu) << 7, x & 1); }
inline uint8_t Sla(Machine& m, int x) { return ShiftResult(m, x << 1, x >> 7); }
inline uint8_t Sra(Machine& m, int x) { return ShiftResult(m, x >> 1 | (x & 0x80), x & 1); }
inline uint8_t Srl(Machine& m, int x) { return ShiftResult(m, x >> 1, x & 1); }
// SLL, the Z80's undocumented shift: left, 1 into bit 0 ("Full Z80" only).
inline uint8_t Sll(Machine& m, int x) { return ShiftResult(m, x << 1 | 1, x >> 7); }

// BIT b of x. YF and XF come from `yx`: the operand for a register, the high
// byte of the internal address register WZ for (HL), and of the address for
// (IX+d) and (IY+d).
// CF is kept; SF only for bit 7 set.
inline void BitTest(Machine& m, int x, int b, int yx) {
  const int bit = x & kPow2[b];
  SetF(m, (m.cpu.flags & kCF) | kHF | (bit & kSF) | (bit ? 0 : kZF | kPF), yx);
}
inline uint8_t SetBit(int x, int b) { return static_cast<uint8_t>(x | kPow2[b]); }
inline uint8_t ResBit(int x, int b) { return static_cast<uint8_t>(x & (255 - kPow2[b])); }

// ---- 16-bit arithmetic -------------------------------------------------------

// A pair is read as two bytes (the sum keeps the compiler from fusing them
// into one word load): after a store of one register of the pair, a word
// load would wait for that store to reach the cache.
inline int HL(const Cpu& c) { return c.H * 256 + c.L; }
inline void SetHL(Cpu& c, int v) {
  c.H = static_cast<uint8_t>(v >> 8);
  c.L = static_cast<uint8_t>(v);
}

// ADD rr,rr' on any 16-bit value: HF from bit 11, CF from bit 15, NF 0;
// YF and XF from the high byte. WZ becomes x + 1.
template <int kFull = kAskFull>
inline __attribute__((always_inline)) int Add16(Machine& m, int x, int v) {
  Cpu& c = m.cpu;
  const int r = x + v;
  c.WZ = (x + 1) & 0xFFFF;
  SetF<kFull>(m, (c.flags & (kSF | kZF | kPF)) | ((x ^ v ^ r) >> 8 & kHF) | (r >> 16 & kCF), r >> 8);
  return r & 0xFFFF;
}
template <int kFull = kAskFull>
inline void AddHL(Machine& m, int v) { SetHL(m.cpu, Add16<kFull>(m, HL(m.cpu), v)); }
inline void AddIX(Machine& m, int v) { m.cpu.IX = Add16(m, m.cpu.IX, v); }
inline void AddIY(Machine& m, int v) { m.cpu.IY = Add16(m, m.cpu.IY, v); }

// SF and ZF of a 16-bit result, HF from bit 11, CF from bit 15.
inline int Flags16(int x, int v, int r) {
  return (r >> 8 & kSF) | ((r & 0xFFFF) == 0 ? kZF : 0) | ((x ^ v ^ r) >> 8 & kHF) | (r >> 16 & kCF);
}

inline void Adc16(Machine& m, int v) {
  Cpu& c = m.cpu;
  const int x = HL(c), r = x + v + Carry(c);
  c.WZ = (x + 1) & 0xFFFF;
  SetHL(c, r & 0xFFFF);
  SetF(m, Flags16(x, v, r) | (((x ^ r) & (v ^ r) & 0x8000) >> 13), r >> 8);
}

inline void Sbc16(Machine& m, int v) {
  Cpu& c = m.cpu;
  const int x = HL(c), r = x - v - Carry(c);
  c.WZ = (x + 1) & 0xFFFF;
  SetHL(c, r & 0xFFFF);
  SetF(m, Flags16(x, v, r) | (((x ^ v) & (x ^ r) & 0x8000) >> 13) | kNF, r >> 8);
}

// ---- decimal adjust ----------------------------------------------------------

// The correction table of the Z80 documentation; the first matching row wins.
struct DaaRow {
  uint8_t nf, cf, hiMin, hiMax, hf, loMin, loMax, correction, newCF;
};
inline constexpr DaaRow kDaaRows[] = {
    {0, 0, 0x0, 0x9, 0, 0x0, 0x9, 0x00, 0}, {0, 0, 0x0, 0x8, 0, 0xA, 0xF, 0x06, 0},
    {0, 0, 0x0, 0x9, 1, 0x0, 0x3, 0x06, 0}, {0, 0, 0xA, 0xF, 0, 0x0, 0x9, 0x60, 1},
    {0, 0, 0x9, 0xF, 0, 0xA, 0xF, 0x66, 1}, {0, 0, 0xA, 0xF, 1, 0x0, 0x3, 0x66, 1},
    {0, 1, 0x0, 0x2, 0, 0x0, 0x9, 0x60, 1}, {0, 1, 0x0, 0x2, 0, 0xA, 0xF, 0x66, 1},
    {0, 1, 0x0, 0x3, 1, 0x0, 0x3, 0x66, 1}, {1, 0, 0x0, 0x9, 0, 0x0, 0x9, 0x00, 0},
    {1, 0, 0x0, 0x8, 1, 0x6, 0xF, 0xFA, 0}, {1, 1, 0x7, 0xF, 0, 0x0, 0x9, 0xA0, 1},
    {1, 1, 0x6, 0xF, 1, 0x6, 0xF, 0x9A, 1},
};

// The number of the row of the table that A and the flags select, or -1
// when none does. (A number, not a pointer: GCC's undefined-behaviour
// checks turn a pointer's null test into no constant expression, and the
// DAA tables below are made from this at compile time.)
constexpr int DaaRowNumber(int a, int nf, int cf, int hf) {
  const int hi = a >> 4, lo = a & 0x0F;
  for (int n = 0; n < static_cast<int>(std::size(kDaaRows)); ++n) {
    const DaaRow& row = kDaaRows[n];
    if (row.nf == nf && row.cf == cf && row.hf == hf && hi >= row.hiMin && hi <= row.hiMax &&
        lo >= row.loMin && lo <= row.loMax)
      return n;
  }
  return -1;
}
// The row itself, or null.
inline const DaaRow* FindDaaRow(int a, int nf, int cf, int hf) {
  const int n = DaaRowNumber(a, nf, cf, hf);
  return n < 0 ? nullptr : &kDaaRows[n];
}

// The Z80's own rule, which agrees with every row of the table and also
// covers the values outside them: 6 for a low digit past 9 or a half carry,
// 0x60 (and CF) for a value past 0x99 or a carry; subtracted after a
// subtraction. Returns A and sets cf.
constexpr int DaaOutsideTable(int a, int nf, int hf, int& cf) {
  int correction = 0;
  if (hf || (a & 0x0F) > 9) correction |= 0x06;
  if (cf || a > 0x99) {
    correction |= 0x60;
    cf = 1;
  }
  return (nf ? a - correction : a + correction) & 0xFF;
}

namespace z80detail {
// DAA's result for every A, CF, HF and NF, indexed by A and those three
// flags where F holds them (A | (F & (HF | NF | CF)) << 8, so that the index
// is a mask and a shift; the rows between stay empty): the new A in the low
// byte, F without bits 5 and 3 above it.
// HF follows the real instruction: after an addition it is the carry out of
// the low nibble's correction, after a subtraction the borrow. Outside the
// table's rows the machine's processor leaves A and CF alone (`machine`);
// with "Full Z80" the Z80's rule applies there too (`full`).
inline constexpr int kDaaFlags = kHF | kNF | kCF;
struct DaaTables {
  uint16_t machine[(kDaaFlags + 1) << 8], full[(kDaaFlags + 1) << 8];
  constexpr DaaTables() : machine(), full() {
    for (int i = 0; i < (kDaaFlags + 1) << 8; ++i) {
      if ((i >> 8 & ~kDaaFlags) != 0) continue;
      const int a = i & 0xFF, cf = (i >> 8 & kCF) != 0, hf = (i >> 8 & kHF) != 0, nf = (i >> 8 & kNF) != 0,
                lo = a & 0x0F;
      const int newHF = nf ? (hf && lo < 6) : lo > 9;
      for (int z80 = 0; z80 < 2; ++z80) {
        int r = a, newCF = cf;
        if (const int n = DaaRowNumber(a, nf, cf, hf); n >= 0) {
          r = (a + kDaaRows[n].correction) & 0xFF;
          newCF = kDaaRows[n].newCF;
        } else if (z80) {
          r = DaaOutsideTable(a, nf, hf, newCF);
        }
        const int f = kSign.szp[r] | (newHF ? kHF : 0) | (nf ? kNF : 0) | (newCF ? kCF : 0);
        (z80 ? full : machine)[i] = static_cast<uint16_t>(r | f << 8);
      }
    }
  }
};
inline constexpr DaaTables kDaa{};
}  // namespace z80detail

template <int kFull = kAskFull>
inline void Daa(Machine& m, uint8_t& A) {
  Cpu& c = m.cpu;
  const unsigned i = A | (c.flags & z80detail::kDaaFlags) << 8;
  const int v = (FullZ80<kFull>(m) ? z80detail::kDaa.full : z80detail::kDaa.machine)[i];
  A = static_cast<uint8_t>(v);
  SetFClear<kFull>(m, v >> 8, v);
}

// ---- nibble rotations, IN r,(C), pair steps -----------------------------------

inline void NibbleFlags(Machine& m) { SetF(m, SZP(m.cpu.A) | (m.cpu.flags & kCF), m.cpu.A); }

inline void Rld(Machine& m) {
  Cpu& c = m.cpu;
  int a = HL(c);
  const int v = MemRead(m, a);
  MemWrite(m, a, static_cast<uint8_t>((v << 4 & 0xF0) | (c.A & 0x0F)));
  c.A = static_cast<uint8_t>((c.A & 0xF0) | v >> 4);
  c.WZ = (a + 1) & 0xFFFF;
  NibbleFlags(m);
}

inline void Rrd(Machine& m) {
  Cpu& c = m.cpu;
  int a = HL(c);
  const int v = MemRead(m, a);
  MemWrite(m, a, static_cast<uint8_t>((c.A & 0x0F) << 4 | v >> 4));
  c.A = static_cast<uint8_t>((c.A & 0xF0) | (v & 0x0F));
  c.WZ = (a + 1) & 0xFFFF;
  NibbleFlags(m);
}

// The port is register C alone; WZ becomes BC + 1.
inline uint8_t InC(Machine& m) {
  const uint8_t v = PortIn(m, m.cpu.C);
  Cpu& c = m.cpu;
  c.WZ = ((c.B << 8 | c.C) + 1) & 0xFFFF;
  SetF(m, SZP(v) | (c.flags & kCF), v);
  return v;
}

// The low byte steps, its carry or borrow goes to the high byte.
// Both bytes are written, so that the compiler stores the pair as one word:
// the next read of the pair (also one word) then comes straight from that
// store, where a lone byte store would hold it up until it reached the cache.
inline void IncPair(uint8_t& hi, uint8_t& lo) {
  const int v = hi * 256 + lo + 1;
  hi = static_cast<uint8_t>(v >> 8);
  lo = static_cast<uint8_t>(v);
}
inline void DecPair(uint8_t& hi, uint8_t& lo) {
  const int v = hi * 256 + lo - 1;
  hi = static_cast<uint8_t>(v >> 8);
  lo = static_cast<uint8_t>(v);
}
inline void IncPair(int& sp) { sp = (sp + 1) & 0xFFFF; }
inline void DecPair(int& sp) { sp = (sp - 1) & 0xFFFF; }
