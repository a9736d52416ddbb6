#pragma once
// The unprefixed page (its opcodes in z80/xx_ops.h). Each opcode does the
// operation and sets the length and T-states when they differ from the
// common 1 byte / 4 T-states; the tail advances PC, charges the frame clock
// and counts R once. Jumps, calls and returns set PC themselves and a
// length of 0. The four prefix bytes step PC onto the next byte and return
// without charging anything: the prefixed page charges the whole
// instruction.
//
// Most instructions start and end on this page, so it lives in a header and
// the run loop takes it into its own loop (no call, the opcode in a
// register); the prefixed pages stay out of line. The page works on a copy
// of PC, the frame clock and R (`Hot`) that the loop keeps in registers:
// stored to the machine and read back after every step, those three form a
// chain through memory from one instruction to the next that costs more than
// the instruction itself. Nothing the page calls reads or moves them (the
// memory map's slow path touches only memory), except the port instructions
// and EI: those it leaves to xxOutOfLine on the machine's own state, as it
// leaves the prefixed pages, so that the loop stores its copy first and
// takes the state after them again.

#include <cstdint>
#include <utility>

#include "hw/ports.h"
#include "z80/exec_common.h"
#include "z80/executors.h"

namespace {

KV_INLINE uint8_t ReadHL(Machine& m) { return MemPeek(m, HL(m.cpu)); }

// Source operand r of LD and the ALU group; (HL) adds 3 T-states. A is
// the includer's (KV_A, z80/xx_ops.h), as for every helper that takes it.
KV_INLINE uint8_t Source(Machine& m, uint8_t& A, int r, int& t) {
  if (r == 6) {
    t += 3;
    return ReadHL(m);
  }
  return Reg8(m.cpu, A, r);
}

KV_INLINE void LdRR(Machine& m, uint8_t& A, int dst, int src, int& t) {
  const uint8_t v = Source(m, A, src, t);
  if (dst == 6) {
    t += 3;
    MemPoke(m, HL(m.cpu), v);
  } else {
    Reg8(m.cpu, A, dst) = v;
  }
}

KV_INLINE void PushValue(Machine& m, int v) { Push16(m, v); }
// PUSH AF's F: the machine's processor pushes bits 5 and 3 as 0, a Z80 as they are.
template <int kFull = kAskFull>
KV_INLINE int PushedFlags(Machine& m) { return FlagsByte(m.cpu) & (FullZ80<kFull>(m) ? 0xFF : 0xD7); }
// The loop's copies of the three counters every instruction moves.
struct Hot {
  int pc;         // PC, possibly 0x10000 off (every use masks it)
  int32_t clock;  // the frame clock
  int r;          // R, counted but not folded
};

// How a step of the page ended: the instruction is complete, a prefix byte
// names the next page, or the opcode is one for xxOutOfLine. A DD or FD
// byte names its page without setting the prefix (`Index`, `IndexY`), so
// that the loop goes on with the common indexed instructions at once; the
// prefix is set only if the page's step is left to the page itself. So
// does a CB byte (`Bits`).
enum class Step : uint8_t { Done, Prefix, OutOfLine, Index, IndexY, Bits };

// The byte at pc + off and the word at pc + 1, pc being in range (the
// mask wraps exactly as the memory map would).
KV_INLINE uint8_t Operand8(Machine& m, int pc, int off) { return MemPeek(m, (pc + off) & 0xFFFF); }
KV_INLINE int Operand16(Machine& m, int pc) { return Operand8(m, pc, 1) | Operand8(m, pc, 2) << 8; }

// JR and DJNZ: d is the raw displacement byte; wrapped at the next fetch.
// PC is the includer's (the run loop's is as wide as a pointer).
template <class Pc>
KV_INLINE Pc Relative(Pc pc, int d) { return pc + 2 + static_cast<int8_t>(d); }

// The calls and restarts return the new PC. The helpers take the
// operand the opcode read (the includer's KV_IMM8/KV_IMM16), so that each
// includer reads it its own way.
// WZ, the Z80's internal address register, is kept as the Z80 keeps it
// whatever "Full Z80" says (a store where the value is at hand anyway):
// the target of a jump, call or return, the address after a memory operand.
KV_INLINE int Call(Machine& m, int pc, int target) {
  Push16(m, (pc + 3) & 0xFFFF);
  m.cpu.WZ = target;
  return target;
}
KV_INLINE int Restart(Machine& m, int pc, int p) {
  Push16(m, (pc + 1) & 0xFFFF);
  m.cpu.WZ = p;
  return p;
}
KV_INLINE int Jump(Machine& m, int target) { return m.cpu.WZ = target; }
KV_INLINE int Return(Machine& m) { return m.cpu.WZ = Pop16(m); }
// The taken relative jumps; d the displacement byte.
template <class Pc>
KV_INLINE Pc TakeRelative(Machine& m, Pc pc, int d) {
  const Pc target = Relative(pc, d);
  m.cpu.WZ = static_cast<int>(target & 0xFFFF);
  return target;
}
// LD (nn),HL and LD HL,(nn), nn = a.
KV_OUTLINE void StoreHL(Machine& m, int a) {
  WriteWord(m, a, HL(m.cpu));
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
KV_OUTLINE void LoadHL(Machine& m, int a) {
  SetHL(m.cpu, ReadWord(m, a));
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
// LD A,(rr) and LD A,(nn); LD (rr),A and LD (nn),A.
KV_INLINE void LoadA(Machine& m, uint8_t& A, int a) {
  A = MemPeek(m, a);
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
KV_INLINE void StoreA(Machine& m, uint8_t A, int a) {
  MemPoke(m, a, A);
  m.cpu.WZ = A << 8 | ((a + 1) & 0xFF);
}
// YF and XF of SCF and CCF with "Full Z80": (Q XOR F) OR A.
KV_INLINE int CarryYX(const Cpu& c, uint8_t A) { return (c.Q ^ c.yx) | A; }
// RLCA, RRCA, RLA, RRA: A becomes v; SF, ZF and PF kept, HF and NF 0.
template <int kFull = kAskFull>
KV_INLINE void RotateA(Machine& m, uint8_t& A, int v, int carry) {
  Cpu& c = m.cpu;
  A = static_cast<uint8_t>(v);
  SetF<kFull>(m, (c.flags & (kSF | kZF | kPF)) | carry, A);
}
KV_OUTLINE void ExchangeStackHL(Machine& m) {
  Cpu& c = m.cpu;
  int lo = c.SP, hi = c.SP + 1;
  const uint8_t l = MemRead(m, lo), h = MemRead(m, hi);
  MemWrite(m, lo, c.L);
  MemWrite(m, hi, c.H);
  c.L = l;
  c.H = h;
  c.WZ = h << 8 | l;
}

// Internal to the files that include the page: the run loop, and the index
// pages, which run it after a prefix that has no form for the opcode.

// The opcodes xxHot leaves: OUT (n),A and IN A,(n) reach the devices and
// the host, and EI may let a pending interrupt through, which the loop
// tests only after the steps that can change it.
KV_OUTLINE void xxOutOfLine(Machine& m) {
  Cpu& c = m.cpu;
  int len = 1, t = 4;
  switch (c.opcode) {
    case 0xD3: {
      const int n = Imm8(m, 1);
      PortOut(m, static_cast<uint8_t>(n), c.A);
      c.WZ = c.A << 8 | ((n + 1) & 0xFF);
      len = 2;
      t = 11;
      break;
    }
    case 0xDB: {
      const int n = Imm8(m, 1);
      c.WZ = ((c.A << 8 | n) + 1) & 0xFFFF;
      c.A = PortIn(m, static_cast<uint8_t>(n));
      len = 2;
      t = 11;
      break;
    }
    default: c.IFF1 = c.IFF2 = 1; break;  // 0xFB, EI
  }
  c.PC += len;
  c.frameClock += t;
  c.R += 1;
}

// EX AF,AF', EXX and POP AF.
KV_INLINE void ExchangeAF(Cpu& c, uint8_t& A) {
  AltRegs& a = c.alt;
  std::swap(A, a.A);
  std::swap(c.flags, a.flags);
  std::swap(c.yx, a.yx);
}
KV_INLINE void Exx(Cpu& c) {
  AltRegs& a = c.alt;
  std::swap(c.B, a.B);
  std::swap(c.C, a.C);
  std::swap(c.D, a.D);
  std::swap(c.E, a.E);
  std::swap(c.H, a.H);
  std::swap(c.L, a.L);
}
KV_INLINE void PopAF(Machine& m, uint8_t& A) {
  const int v = Pop16(m);
  SetFlagsByte(m.cpu, v);
  A = static_cast<uint8_t>(v >> 8);
}

// One step of the page on `h`: the opcodes of z80/xx_ops.h as cases.
KV_INLINE Step xxHot(Machine& m, uint8_t op, Hot& h) {
  Cpu& c = m.cpu;
  int pc = h.pc, len = 1, t = 4;
  switch (op) {
#define KV_FULL kAskFull
#define KV_IMM8(off) Operand8(m, pc, off)
#define KV_IMM16 Operand16(m, pc)
#define KV_A c.A
#define KV_OP(x) case 0x##x:
#define KV_NEXT break
#define KV_LEAVE(s) \
  h.pc = pc;        \
  return Step::s
#include "z80/xx_ops.h"
#undef KV_FULL
#undef KV_IMM8
#undef KV_IMM16
#undef KV_A
#undef KV_OP
#undef KV_NEXT
#undef KV_LEAVE
  }
  h.pc = pc + len;
  h.clock += t;
  h.r += 1;
  return Step::Done;
}

// The page on the machine's own state, for the index pages and the tests;
// true when it consumed a prefix byte.
inline bool xx(Machine& m) {
  Cpu& c = m.cpu;
  Hot h{c.PC, c.frameClock, c.R};
  const Step s = xxHot(m, c.opcode, h);
  c.PC = h.pc;
  c.frameClock = h.clock;
  c.R = h.r;
  if (s == Step::OutOfLine) xxOutOfLine(m);
  if (s == Step::Index || s == Step::IndexY) c.prefix = s == Step::Index ? Prefix::DD : Prefix::FD;
  if (s == Step::Bits) c.prefix = Prefix::CB;
  return s != Step::Done && s != Step::OutOfLine;
}

}  // namespace
