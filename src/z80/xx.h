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
// register); the prefixed pages stay out of line. xx returns true when it
// consumed a prefix byte, so the loop need not read the prefix back.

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

KV_OUTLINE void PushValue(Machine& m, int v) { Push16(m, v); }
KV_OUTLINE void Call(Machine& m) { CallTo(m, Imm16(m, 1)); }
KV_OUTLINE void Restart(Machine& m, int p) { RstTo(m, p); }
KV_OUTLINE void StoreHL(Machine& m) { WriteWord(m, Imm16(m, 1), HL(m.cpu)); }
KV_OUTLINE void LoadHL(Machine& m) { SetHL(m.cpu, ReadWord(m, Imm16(m, 1))); }
KV_OUTLINE void ExchangeStackHL(Machine& m) {
  Cpu& c = m.cpu;
  int lo = c.SP, hi = c.SP + 1;
  const uint8_t l = MemRead(m, lo), h = MemRead(m, hi);
  MemWrite(m, lo, c.L);
  MemWrite(m, hi, c.H);
  c.L = l;
  c.H = h;
}

#define KV_LD(op) case op: LdRR(m, (op) >> 3 & 7, (op) & 7, t); break;
#define KV_ALU(op) case op: Alu(m, (op) >> 3 & 7, Source(m, (op) & 7, t)); break;

// Internal to the files that include the page: the run loop, and the index
// pages, which run it after a prefix that has no form for the opcode.

KV_INLINE bool xx(Machine& m) {
  Cpu& c = m.cpu;
  int len = 1, t = 4;
  switch (c.opcode) {
    case 0x00: break;  // NOP

    // 16-bit loads and arithmetic
    case 0x01: c.C = Imm8(m, 1); c.B = Imm8(m, 2); len = 3; t = 10; break;
    case 0x11: c.E = Imm8(m, 1); c.D = Imm8(m, 2); len = 3; t = 10; break;
    case 0x21: c.L = Imm8(m, 1); c.H = Imm8(m, 2); len = 3; t = 10; break;
    case 0x31: c.SP = Imm16(m, 1); len = 3; t = 10; break;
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
    case 0x22: StoreHL(m); len = 3; t = 16; break;
    case 0x2A: LoadHL(m); len = 3; t = 16; break;
    case 0xF9: c.SP = HL(c); t = 6; break;

    // accumulator loads through memory
    case 0x02: MemPoke(m, BC(c), c.A); t = 7; break;
    case 0x12: MemPoke(m, DE(c), c.A); t = 7; break;
    case 0x0A: c.A = MemPeek(m, BC(c)); t = 7; break;
    case 0x1A: c.A = MemPeek(m, DE(c)); t = 7; break;
    case 0x32: MemPoke(m, Imm16(m, 1), c.A); len = 3; t = 13; break;
    case 0x3A: c.A = MemPeek(m, Imm16(m, 1)); len = 3; t = 13; break;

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
    case 0x06: c.B = Imm8(m, 1); len = 2; t = 7; break;
    case 0x0E: c.C = Imm8(m, 1); len = 2; t = 7; break;
    case 0x16: c.D = Imm8(m, 1); len = 2; t = 7; break;
    case 0x1E: c.E = Imm8(m, 1); len = 2; t = 7; break;
    case 0x26: c.H = Imm8(m, 1); len = 2; t = 7; break;
    case 0x2E: c.L = Imm8(m, 1); len = 2; t = 7; break;
    case 0x3E: c.A = Imm8(m, 1); len = 2; t = 7; break;
    case 0x36: MemPoke(m, HL(c), Imm8(m, 1)); len = 2; t = 10; break;

    // accumulator rotates: CF, HF and NF only
    case 0x07: c.CF = c.A >> 7; c.A = static_cast<uint8_t>(c.A << 1 | c.CF); c.HF = c.NF = 0; break;
    case 0x0F: c.CF = c.A & 1; c.A = static_cast<uint8_t>(c.A >> 1 | c.CF << 7); c.HF = c.NF = 0; break;
    case 0x17: {
      const int out = c.A >> 7;
      c.A = static_cast<uint8_t>(c.A << 1 | c.CF);
      c.CF = static_cast<uint8_t>(out);
      c.HF = c.NF = 0;
      break;
    }
    case 0x1F: {
      const int out = c.A & 1;
      c.A = static_cast<uint8_t>(c.A >> 1 | c.CF << 7);
      c.CF = static_cast<uint8_t>(out);
      c.HF = c.NF = 0;
      break;
    }
    case 0x27: Daa(m); break;
    case 0x2F: c.A ^= 0xFF; c.HF = c.NF = 1; break;
    case 0x37: c.CF = 1; c.HF = c.NF = 0; break;
    case 0x3F: c.HF = c.CF; c.NF = 0; c.CF ^= 1; break;

    // exchanges
    case 0x08: {
      AltRegs& a = c.alt;
      std::swap(c.A, a.A);
      std::swap(c.SF, a.SF); std::swap(c.ZF, a.ZF); std::swap(c.YF, a.YF); std::swap(c.HF, a.HF);
      std::swap(c.XF, a.XF); std::swap(c.PF, a.PF); std::swap(c.NF, a.NF); std::swap(c.CF, a.CF);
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
      if (c.B) { JumpRelative(m, Imm8(m, 1)); len = 0; t = 13; } else { len = 2; t = 8; }
      break;
    case 0x18: JumpRelative(m, Imm8(m, 1)); len = 0; t = 12; break;
    case 0x20: case 0x28: case 0x30: case 0x38:
      if (Condition(c, (c.opcode >> 3) - 4)) { JumpRelative(m, Imm8(m, 1)); len = 0; t = 12; } else { len = 2; t = 7; }
      break;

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
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:
      Alu(m, c.opcode >> 3 & 7, Imm8(m, 1));
      len = 2;
      t = 7;
      break;

    // returns, jumps, calls, restarts
    case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
      if (Condition(c, c.opcode >> 3 & 7)) { PopPC(m); len = 0; t = 11; } else { t = 5; }
      break;
    case 0xC9: PopPC(m); len = 0; t = 10; break;
    case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA:
      if (Condition(c, c.opcode >> 3 & 7)) { c.PC = Imm16(m, 1); len = 0; } else { len = 3; }
      t = 10;
      break;
    case 0xC3: c.PC = Imm16(m, 1); len = 0; t = 10; break;
    case 0xE9: c.PC = HL(c); len = 0; break;
    case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      if (Condition(c, c.opcode >> 3 & 7)) { Call(m); len = 0; t = 17; } else { len = 3; t = 10; }
      break;
    case 0xCD: Call(m); len = 0; t = 17; break;
    case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      Restart(m, c.opcode & 0x38);
      len = 0;
      t = 11;
      break;

    // stack
    case 0xC1: { const int v = Pop16(m); SetBC(c, v); t = 10; break; }
    case 0xD1: { const int v = Pop16(m); SetDE(c, v); t = 10; break; }
    case 0xE1: { const int v = Pop16(m); SetHL(c, v); t = 10; break; }
    case 0xF1: {
      const int v = Pop16(m);
      SetFlagsByte(c, v & 0xFF);
      c.A = static_cast<uint8_t>(v >> 8);
      t = 10;
      break;
    }
    case 0xC5: PushValue(m, BC(c)); t = 11; break;
    case 0xD5: PushValue(m, DE(c)); t = 11; break;
    case 0xE5: PushValue(m, HL(c)); t = 11; break;
    case 0xF5: PushValue(m, c.A << 8 | (FlagsByte(c) & 0xD7)); t = 11; break;  // bits 5 and 3 pushed as 0

    // ports and interrupts
    case 0xD3: PortOut(m, Imm8(m, 1), c.A); len = 2; t = 11; break;
    case 0xDB: c.A = PortIn(m, Imm8(m, 1)); len = 2; t = 11; break;
    case 0xF3: c.IFF1 = c.IFF2 = 0; break;
    case 0xFB: c.IFF1 = c.IFF2 = 1; break;

    // prefixes
    case 0xCB: c.prefix = Prefix::CB; c.PC += 1; return true;
    case 0xDD: c.prefix = Prefix::DD; c.PC += 1; return true;
    case 0xED: c.prefix = Prefix::ED; c.PC += 1; return true;
    case 0xFD: c.prefix = Prefix::FD; c.PC += 1; return true;
  }
  c.PC += len;
  c.frameClock += t;
  c.R += 1;
  return false;
}

#undef KV_LD
#undef KV_ALU

}  // namespace
