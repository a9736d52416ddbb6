#pragma once
// The unprefixed page. Each case does the operation and sets the length
// and T-states when they differ from the common 1 byte / 4 T-states; the
// tail advances PC, charges the frame clock and counts R once. Jumps, calls
// and returns set PC themselves and a length of 0. The four prefix bytes
// step PC onto the next byte and return without charging anything: the
// prefixed page charges the whole instruction.
//
// The regular blocks (LD r,r' and the ALU group) expand through macros
// into one case per opcode, so the register numbers are constants and the
// compiler emits direct loads and stores.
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

// Source operand r of LD and the ALU group; (HL) adds 3 T-states.
KV_INLINE uint8_t Source(Machine& m, int r, int& t) {
  if (r == 6) {
    t += 3;
    return ReadHL(m);
  }
  return Reg8(m.cpu, r);
}

KV_INLINE void LdRR(Machine& m, int dst, int src, int& t) {
  const uint8_t v = Source(m, src, t);
  if (dst == 6) {
    t += 3;
    MemPoke(m, HL(m.cpu), v);
  } else {
    Reg8(m.cpu, dst) = v;
  }
}

KV_INLINE void PushValue(Machine& m, int v) { Push16(m, v); }
// PUSH AF's F: the machine's processor pushes bits 5 and 3 as 0, a Z80 as they are.
KV_INLINE int PushedFlags(Machine& m) { return FlagsByte(m.cpu) & (m.options.fullZ80 ? 0xFF : 0xD7); }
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
KV_INLINE int Relative(int pc, int d) { return pc + 2 + (d < 128 ? d : d - 256); }

// The calls and restarts return the new PC.
// WZ, the Z80's internal address register, is kept as the Z80 keeps it
// whatever "Full Z80" says (a store where the value is at hand anyway):
// the target of a jump, call or return, the address after a memory operand.
KV_INLINE int Call(Machine& m, int pc) {
  const int target = Operand16(m, pc);
  Push16(m, (pc + 3) & 0xFFFF);
  m.cpu.WZ = target;
  return target;
}
KV_INLINE int Restart(Machine& m, int pc, int p) {
  Push16(m, (pc + 1) & 0xFFFF);
  m.cpu.WZ = p;
  return p;
}
KV_INLINE int Jump(Machine& m, int pc) { return m.cpu.WZ = Operand16(m, pc); }
KV_INLINE int Return(Machine& m) { return m.cpu.WZ = Pop16(m); }
// A JP cc or CALL cc not taken sets WZ to its operand too; only "Full Z80"
// can see it, so only then is the operand read.
KV_INLINE void UntakenWZ(Machine& m, int pc) {
  if (m.options.fullZ80) [[unlikely]] Jump(m, pc);
}
// The taken relative jumps.
KV_INLINE int TakeRelative(Machine& m, int pc) {
  const int target = Relative(pc, Operand8(m, pc, 1));
  m.cpu.WZ = target & 0xFFFF;
  return target;
}
KV_OUTLINE void StoreHL(Machine& m, int pc) {
  const int a = Operand16(m, pc);
  WriteWord(m, a, HL(m.cpu));
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
KV_OUTLINE void LoadHL(Machine& m, int pc) {
  const int a = Operand16(m, pc);
  SetHL(m.cpu, ReadWord(m, a));
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
// LD A,(rr) and LD A,(nn); LD (rr),A and LD (nn),A.
KV_INLINE void LoadA(Machine& m, int a) {
  m.cpu.A = MemPeek(m, a);
  m.cpu.WZ = (a + 1) & 0xFFFF;
}
KV_INLINE void StoreA(Machine& m, int a) {
  MemPoke(m, a, m.cpu.A);
  m.cpu.WZ = m.cpu.A << 8 | ((a + 1) & 0xFF);
}
// YF and XF of SCF and CCF with "Full Z80": (Q XOR F) OR A.
KV_INLINE int CarryYX(const Cpu& c) { return (c.Q ^ c.yx) | c.A; }
// RLCA, RRCA, RLA, RRA: A becomes v; SF, ZF and PF kept, HF and NF 0.
KV_INLINE void RotateA(Machine& m, int v, int carry) {
  Cpu& c = m.cpu;
  c.A = static_cast<uint8_t>(v);
  SetF(m, (c.flags & (kSF | kZF | kPF)) | carry, c.A);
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

// One case per opcode also for the families whose register, operation or
// condition field is not in the low bits: with the field a constant, no
// second jump table is left inside the case.
#define KV_LD(op) case op: LdRR(m, (op) >> 3 & 7, (op) & 7, t); break;
#define KV_ALU(op) case op: Alu(m, (op) >> 3 & 7, Source(m, (op) & 7, t)); break;
#define KV_ALU_N(op) case op: Alu(m, (op) >> 3 & 7, Operand8(m, h.pc, 1)); len = 2; t = 7; break;
#define KV_JR(op) \
  case op: \
    if (Condition(c, ((op) >> 3) - 4)) { h.pc = TakeRelative(m, h.pc); len = 0; t = 12; } else { len = 2; t = 7; } \
    break;
#define KV_RET(op) \
  case op: if (Condition(c, (op) >> 3 & 7)) { h.pc = Return(m); len = 0; t = 11; } else { t = 5; } break;
#define KV_JP(op) \
  case op: if (Condition(c, (op) >> 3 & 7)) { h.pc = Jump(m, h.pc); len = 0; } else { UntakenWZ(m, h.pc); len = 3; } t = 10; break;
#define KV_CALL(op) \
  case op: if (Condition(c, (op) >> 3 & 7)) { h.pc = Call(m, h.pc); len = 0; t = 17; } else { UntakenWZ(m, h.pc); len = 3; t = 10; } break;
#define KV_RST(op) case op: h.pc = Restart(m, h.pc, (op) & 0x38); len = 0; t = 11; break;
#define KV_COL8(M, b) M(b) M(b + 8) M(b + 16) M(b + 24) M(b + 32) M(b + 40) M(b + 48) M(b + 56)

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

KV_INLINE Step xxHot(Machine& m, uint8_t op, Hot& h) {
  Cpu& c = m.cpu;
  int len = 1, t = 4;
  switch (op) {
    case 0x00: break;  // NOP

    // 16-bit loads and arithmetic
    case 0x01: c.C = Operand8(m, h.pc, 1); c.B = Operand8(m, h.pc, 2); len = 3; t = 10; break;
    case 0x11: c.E = Operand8(m, h.pc, 1); c.D = Operand8(m, h.pc, 2); len = 3; t = 10; break;
    case 0x21: c.L = Operand8(m, h.pc, 1); c.H = Operand8(m, h.pc, 2); len = 3; t = 10; break;
    case 0x31: c.SP = Operand16(m, h.pc); len = 3; t = 10; break;
    case 0x09: AddHL(m, BC(c)); t = 11; break;
    case 0x19: AddHL(m, DE(c)); t = 11; break;
    case 0x29: AddHL(m, HL(c)); t = 11; break;
    case 0x39: AddHL(m, SPv(c)); t = 11; break;
    case 0x03: IncPair(c.B, c.C); t = 6; break;
    case 0x13: IncPair(c.D, c.E); t = 6; break;
    case 0x23: IncPair(c.H, c.L); t = 6; break;
    case 0x33: IncPair(c.SP); t = 6; break;
    case 0x0B: DecPair(c.B, c.C); t = 6; break;
    case 0x1B: DecPair(c.D, c.E); t = 6; break;
    case 0x2B: DecPair(c.H, c.L); t = 6; break;
    case 0x3B: DecPair(c.SP); t = 6; break;
    case 0x22: StoreHL(m, h.pc); len = 3; t = 16; break;
    case 0x2A: LoadHL(m, h.pc); len = 3; t = 16; break;
    case 0xF9: c.SP = HL(c); t = 6; break;

    // accumulator loads through memory
    case 0x02: StoreA(m, BC(c)); t = 7; break;
    case 0x12: StoreA(m, DE(c)); t = 7; break;
    case 0x0A: LoadA(m, BC(c)); t = 7; break;
    case 0x1A: LoadA(m, DE(c)); t = 7; break;
    case 0x32: StoreA(m, Operand16(m, h.pc)); len = 3; t = 13; break;
    case 0x3A: LoadA(m, Operand16(m, h.pc)); len = 3; t = 13; break;

    // INC r, DEC r, LD r,n
    case 0x04: c.B = Inc8(m, c.B); break;
    case 0x0C: c.C = Inc8(m, c.C); break;
    case 0x14: c.D = Inc8(m, c.D); break;
    case 0x1C: c.E = Inc8(m, c.E); break;
    case 0x24: c.H = Inc8(m, c.H); break;
    case 0x2C: c.L = Inc8(m, c.L); break;
    case 0x3C: c.A = Inc8(m, c.A); break;
    case 0x05: c.B = Dec8(m, c.B); break;
    case 0x0D: c.C = Dec8(m, c.C); break;
    case 0x15: c.D = Dec8(m, c.D); break;
    case 0x1D: c.E = Dec8(m, c.E); break;
    case 0x25: c.H = Dec8(m, c.H); break;
    case 0x2D: c.L = Dec8(m, c.L); break;
    case 0x3D: c.A = Dec8(m, c.A); break;
    case 0x34: MemPoke(m, HL(c), Inc8(m, ReadHL(m))); t = 11; break;
    case 0x35: MemPoke(m, HL(c), Dec8(m, ReadHL(m))); t = 11; break;
    case 0x06: c.B = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x0E: c.C = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x16: c.D = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x1E: c.E = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x26: c.H = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x2E: c.L = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x3E: c.A = Operand8(m, h.pc, 1); len = 2; t = 7; break;
    case 0x36: MemPoke(m, HL(c), Operand8(m, h.pc, 1)); len = 2; t = 10; break;

    // accumulator rotates: CF, HF and NF only
    case 0x07: RotateA(m, c.A << 1 | c.A >> 7, c.A >> 7); break;
    case 0x0F: RotateA(m, c.A >> 1 | c.A << 7, c.A & 1); break;
    case 0x17: RotateA(m, c.A << 1 | Carry(c), c.A >> 7); break;
    case 0x1F: RotateA(m, c.A >> 1 | Carry(c) << 7, c.A & 1); break;
    case 0x27: Daa(m); break;
    case 0x2F: c.A ^= 0xFF; SetF(m, c.flags | kHF | kNF, c.A); break;
    case 0x37: SetF(m, (c.flags & (kSF | kZF | kPF)) | kCF, CarryYX(c)); break;
    case 0x3F: SetF(m, (c.flags & (kSF | kZF | kPF)) | (c.flags & kCF ? kHF : kCF), CarryYX(c)); break;

    // exchanges
    case 0x08: {
      AltRegs& a = c.alt;
      std::swap(c.A, a.A);
      std::swap(c.flags, a.flags);
      std::swap(c.yx, a.yx);
      break;
    }
    case 0xD9: {
      AltRegs& a = c.alt;
      std::swap(c.B, a.B); std::swap(c.C, a.C); std::swap(c.D, a.D);
      std::swap(c.E, a.E); std::swap(c.H, a.H); std::swap(c.L, a.L);
      break;
    }
    case 0xEB: std::swap(c.D, c.H); std::swap(c.E, c.L); break;
    case 0xE3: ExchangeStackHL(m); t = 19; break;

    // relative jumps
    case 0x10:
      c.B = static_cast<uint8_t>(c.B - 1);
      if (c.B) { h.pc = TakeRelative(m, h.pc); len = 0; t = 13; } else { len = 2; t = 8; }
      break;
    case 0x18: h.pc = TakeRelative(m, h.pc); len = 0; t = 12; break;
    KV_JR(0x20) KV_JR(0x28) KV_JR(0x30) KV_JR(0x38)

    KV_ROW8(KV_LD, 0x40)
    KV_ROW8(KV_LD, 0x48)
    KV_ROW8(KV_LD, 0x50)
    KV_ROW8(KV_LD, 0x58)
    KV_ROW8(KV_LD, 0x60)
    KV_ROW8(KV_LD, 0x68)
    KV_LD(0x70) KV_LD(0x71) KV_LD(0x72) KV_LD(0x73) KV_LD(0x74) KV_LD(0x75) KV_LD(0x77)
    case 0x76: len = 0; break;  // HALT: stays on its byte until an interrupt moves PC past it
    KV_ROW8(KV_LD, 0x78)

    KV_ROW8(KV_ALU, 0x80)
    KV_ROW8(KV_ALU, 0x88)
    KV_ROW8(KV_ALU, 0x90)
    KV_ROW8(KV_ALU, 0x98)
    KV_ROW8(KV_ALU, 0xA0)
    KV_ROW8(KV_ALU, 0xA8)
    KV_ROW8(KV_ALU, 0xB0)
    KV_ROW8(KV_ALU, 0xB8)
    KV_COL8(KV_ALU_N, 0xC6)

    // returns, jumps, calls, restarts
    KV_COL8(KV_RET, 0xC0)
    case 0xC9: h.pc = Return(m); len = 0; t = 10; break;
    KV_COL8(KV_JP, 0xC2)
    case 0xC3: h.pc = Jump(m, h.pc); len = 0; t = 10; break;
    case 0xE9: h.pc = HL(c); len = 0; break;
    KV_COL8(KV_CALL, 0xC4)
    case 0xCD: h.pc = Call(m, h.pc); len = 0; t = 17; break;
    KV_COL8(KV_RST, 0xC7)

    // stack
    case 0xC1: { const int v = Pop16(m); SetBC(c, v); t = 10; break; }
    case 0xD1: { const int v = Pop16(m); SetDE(c, v); t = 10; break; }
    case 0xE1: { const int v = Pop16(m); SetHL(c, v); t = 10; break; }
    case 0xF1: {
      const int v = Pop16(m);
      SetFlagsByte(c, v);
      c.A = static_cast<uint8_t>(v >> 8);
      t = 10;
      break;
    }
    case 0xC5: PushValue(m, BC(c)); t = 11; break;
    case 0xD5: PushValue(m, DE(c)); t = 11; break;
    case 0xE5: PushValue(m, HL(c)); t = 11; break;
    case 0xF5: PushValue(m, c.A << 8 | PushedFlags(m)); t = 11; break;

    // ports and interrupts
    case 0xD3: case 0xDB: return Step::OutOfLine;  // IN A,(n), OUT (n),A
    case 0xF3: c.IFF1 = c.IFF2 = 0; break;
    case 0xFB: return Step::OutOfLine;  // EI

    // prefixes
    case 0xCB: h.pc += 1; return Step::Bits;
    case 0xDD: h.pc += 1; return Step::Index;
    case 0xED: c.prefix = Prefix::ED; h.pc += 1; return Step::Prefix;
    case 0xFD: h.pc += 1; return Step::IndexY;
  }
  h.pc += len;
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

#undef KV_LD
#undef KV_ALU
#undef KV_ALU_N
#undef KV_JR
#undef KV_RET
#undef KV_JP
#undef KV_CALL
#undef KV_RST
#undef KV_COL8

}  // namespace
