// The ED page: I/O through C, 16-bit arithmetic with carry, 16-bit loads
// through memory, NEG, interrupt control, the I and R transfers, RLD/RRD
// and the block instructions. Opcodes the machine's processor does not
// have (the undocumented repeats, IN F,(C), OUT (C),0 and every undefined
// code) are reported as missing; with "Full Z80" they run as on a Z80,
// the undefined codes as 8-T-state no-operations.
//
// A block instruction runs one step per pass of the run loop; a step that
// repeats moves PC back onto the ED byte, so interrupts are taken between
// steps and the same instruction is fetched again. The I/O block forms
// set their flags from the B decrement: Dec8's flags, then NF 1, ZF B = 0.

#include "core/cpu.h"
#include "hw/ports.h"
#include "z80/exec_common.h"
#include "z80/executors.h"

namespace {

// Pair field (bits 4 and 5): BC, DE, HL, SP.
inline int Pair(const Cpu& c, int p) {
  switch (p) {
    case 0: return BC(c);
    case 1: return DE(c);
    case 2: return HL(c);
    default: return SPv(c);
  }
}
inline void SetPair(Cpu& c, int p, int v) {
  switch (p) {
    case 0: SetBC(c, v); break;
    case 1: SetDE(c, v); break;
    case 2: SetHL(c, v); break;
    default: c.SP = v; break;
  }
}

inline void StepHL(Cpu& c, int dir) {
  if (dir > 0) IncPair(c.H, c.L); else DecPair(c.H, c.L);
}

// YF and XF of LDI, LDD, CPI and CPD: bits 1 and 3 of n.
inline int BlockYX(int n) { return (n & 0x02) << 4 | (n & 0x08); }

// LDI / LDD; true while BC is not yet 0.
inline bool LoadStep(Machine& m, int dir) {
  Cpu& c = m.cpu;
  const uint8_t v = MemPeek(m, HL(c));
  MemPoke(m, DE(c), v);
  if (dir > 0) IncPair(c.D, c.E); else DecPair(c.D, c.E);
  StepHL(c, dir);
  DecPair(c.B, c.C);
  const bool more = (c.B | c.C) != 0;
  SetF(m, (c.flags & (kSF | kZF | kCF)) | (more ? kPF : 0), BlockYX(c.A + v));
  return more;
}

// CPI / CPD; true while BC is not yet 0 and the byte differed from A.
inline bool CompareStep(Machine& m, int dir) {
  Cpu& c = m.cpu;
  const int v = MemPeek(m, HL(c));
  const int f = SubFlags8(c.A, v, c.A - v);
  StepHL(c, dir);
  DecPair(c.B, c.C);
  const bool more = (c.B | c.C) != 0;
  c.WZ = (c.WZ + dir) & 0xFFFF;
  SetF(m, (f & (kSF | kZF | kHF | kNF)) | (c.flags & kCF) | (more ? kPF : 0), BlockYX(c.A - v - (f & kHF ? 1 : 0)));
  return more && !(f & kZF);
}

// A step of a block repeat that repeats: on a Z80, YF and XF come from the
// high byte of the instruction's address, and WZ is the address plus 1.
inline void RepeatYX(Machine& m, int at) {
  m.cpu.WZ = (at + 1) & 0xFFFF;
  SetYX(m, (at & 0xFFFF) >> 8);
}

inline void CountB(Machine& m) {
  Cpu& c = m.cpu;
  c.B = Dec8(m, c.B);
  c.NF = 1;
  c.ZF = c.B == 0;
}

// INI / IND; true while B is not yet 0.
inline bool InStep(Machine& m, int dir) {
  Cpu& c = m.cpu;
  c.WZ = (BC(c) + dir) & 0xFFFF;
  MemPoke(m, HL(c), PortIn(m, c.C));
  CountB(m);
  StepHL(c, dir);
  return c.B != 0;
}

// OUTI / OUTD through the port decoding, so device ports see the write.
inline bool OutStep(Machine& m, int dir) {
  Cpu& c = m.cpu;
  const uint8_t v = MemPeek(m, HL(c));
  CountB(m);
  c.WZ = (BC(c) + dir) & 0xFFFF;
  PortOut(m, c.C, v);
  StepHL(c, dir);
  return c.B != 0;
}

inline void Neg(Machine& m) {
  Cpu& c = m.cpu;
  const int n = c.A, r = -n;
  c.A = static_cast<uint8_t>(r);
  SetF(m, SubFlags8(0, n, r), c.A);
}

// OUT (C),r and OUT (C),0.
inline void OutC(Machine& m, uint8_t v) {
  Cpu& c = m.cpu;
  PortOut(m, c.C, v);
  c.WZ = (BC(c) + 1) & 0xFFFF;
}

// RETN and RETI.
inline void Retn(Machine& m) {
  Cpu& c = m.cpu;
  c.IFF1 = c.IFF2;
  PopPC(m);
  c.WZ = c.PC;
}

// The opcodes only a Z80 has, reached through the missing-opcode branch
// with "Full Z80" on: the repeats of NEG, RETN and IM, IN F,(C), OUT (C),0;
// every other code does nothing for 8 T-states.
KV_OUTLINE void FullZ80Only(Machine& m) {
  Cpu& c = m.cpu;
  int len = 1, t = 8;
  switch (c.opcode) {
    case 0x4C: case 0x54: case 0x5C: case 0x64: case 0x6C: case 0x74: case 0x7C: Neg(m); break;
    case 0x55: case 0x5D: case 0x65: case 0x6D: case 0x75: case 0x7D: Retn(m); len = 0; t = 14; break;
    case 0x4E: case 0x66: case 0x6E: c.IM = 0; break;
    case 0x76: c.IM = 1; break;
    case 0x7E: c.IM = 2; break;
    case 0x70: InC(m); t = 12; break;            // IN F,(C): the flags of the byte read, the byte dropped
    case 0x71: OutC(m, 0); t = 12; break;  // OUT (C),0
    default: break;
  }
  Finish(c, len, t);
}

}  // namespace

bool IsBlockRepeat(uint8_t op) { return (op | 0x09) == 0xB9; }

// The steps run on the registers in locals and the bytes straight through
// the page table; the flags, WZ and the registers are written once, as the
// last step leaves them (every step sets all the flags it touches from its
// own values, so the last one alone decides them).
void RepeatBlock(Machine& m, int32_t limit) {
  Cpu& c = m.cpu;
  const int op = c.opcode, dir = op & 0x08 ? -1 : 1;
  const bool load = !(op & 1);
  const int at = c.PC;  // the ED byte; one below 0 when the opcode stood at 0
  const int first = at & 0xFFFF, second = (at + 1) & 0xFFFF;
  uint8_t* const* page = m.mem.page;
  int32_t clock = c.frameClock;
  int hl = HL(c), de = DE(c), bc = BC(c), v = 0, steps = 0;
  bool again = true;
  while (clock < limit) {
    const uint8_t* from = page[hl >> 12];
    if (!from) break;
    v = from[hl & 0xFFF];
    if (load) {
      uint8_t* to = page[de >> 12];
      if (!to || de == first || de == second) break;
      to[de & 0xFFF] = static_cast<uint8_t>(v);
      de = (de + dir) & 0xFFFF;
    }
    hl = (hl + dir) & 0xFFFF;
    bc = (bc - 1) & 0xFFFF;
    ++steps;
    again = bc != 0 && (load || c.A != v);
    if (!again) {
      clock += 16;
      c.PC = at + 2;
      break;
    }
    clock += 21;
  }
  if (steps == 0) return;
  SetHL(c, hl);
  SetBC(c, bc);
  const int more = bc != 0 ? kPF : 0;
  int flags, yx;
  if (load) {
    SetDE(c, de);
    flags = (c.flags & (kSF | kZF | kCF)) | more;
    yx = BlockYX(c.A + v);
  } else {
    const int f = SubFlags8(c.A, v, c.A - v);
    flags = (f & (kSF | kZF | kHF | kNF)) | (c.flags & kCF) | more;
    yx = BlockYX(c.A - v - (f & kHF ? 1 : 0));
    // Each step moved WZ on from at + 1, where the step before left it.
    if (!again) c.WZ = (at + 1 + dir) & 0xFFFF;
  }
  // A step that repeats takes bits 5 and 3 from PC (RepeatYX), and WZ.
  if (again) {
    yx = (at & 0xFFFF) >> 8;
    c.WZ = (at + 1) & 0xFFFF;
  }
  SetF(m, flags, yx);
  c.frameClock = clock;
  c.instructions = static_cast<int32_t>(static_cast<uint32_t>(c.instructions) + static_cast<uint32_t>(steps));
  c.R = (c.R + steps) & 0xFF;
}

void xxED(Machine& m) {
  Cpu& c = m.cpu;
  const int op = c.opcode;
  int len = 1, t = 8;
  bool again = false;  // a repeating block step
  switch (op) {
    case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x78:
      Reg8(c, op >> 3 & 7) = InC(m);
      t = 12;
      break;
    case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:
      OutC(m, Reg8(c, op >> 3 & 7));
      t = 12;
      break;
    case 0x42: case 0x52: case 0x62: case 0x72: Sbc16(m, Pair(c, op >> 4 & 3)); t = 15; break;
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: Adc16(m, Pair(c, op >> 4 & 3)); t = 15; break;
    case 0x43: case 0x53: case 0x63: case 0x73: {
      const int a = Imm16(m, 1);
      WriteWord(m, a, Pair(c, op >> 4 & 3));
      c.WZ = (a + 1) & 0xFFFF;
      len = 3;
      t = 20;
      break;
    }
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: {
      const int a = Imm16(m, 1);
      SetPair(c, op >> 4 & 3, ReadWord(m, a));
      c.WZ = (a + 1) & 0xFFFF;
      len = 3;
      t = 20;
      break;
    }
    case 0x44: Neg(m); break;
    case 0x45: case 0x4D: Retn(m); len = 0; t = 14; break;
    case 0x46: c.IM = 0; break;
    case 0x56: c.IM = 1; break;
    case 0x5E: c.IM = 2; break;
    case 0x47: c.I = c.A; t = 9; break;
    case 0x4F: c.R = c.A; t = 9; break;  // the count below adds one
    case 0x57: case 0x5F:
      c.A = static_cast<uint8_t>(op == 0x57 ? c.I : c.R & 0xFF);
      c.SF = c.A >> 7;
      c.ZF = c.A == 0;
      c.HF = c.NF = 0;
      c.PF = c.IFF2;
      SetYX(m, c.A);
      t = 9;
      break;
    case 0x67: Rrd(m); t = 18; break;
    case 0x6F: Rld(m); t = 18; break;

    case 0xA0: LoadStep(m, 1); t = 16; break;
    case 0xA8: LoadStep(m, -1); t = 16; break;
    case 0xA1: CompareStep(m, 1); t = 16; break;
    case 0xA9: CompareStep(m, -1); t = 16; break;
    case 0xA2: InStep(m, 1); t = 16; break;
    case 0xAA: InStep(m, -1); t = 16; break;
    case 0xA3: OutStep(m, 1); t = 16; break;
    case 0xAB: OutStep(m, -1); t = 16; break;
    case 0xB0: again = LoadStep(m, 1); break;
    case 0xB8: again = LoadStep(m, -1); break;
    case 0xB1: again = CompareStep(m, 1); break;
    case 0xB9: again = CompareStep(m, -1); break;
    case 0xB2: again = InStep(m, 1); break;
    case 0xBA: again = InStep(m, -1); break;
    case 0xB3: again = OutStep(m, 1); break;
    case 0xBB: again = OutStep(m, -1); break;

    default:
      if (m.options.fullZ80)
        FullZ80Only(m);
      else
        MissingOP(m);
      return;
  }
  if (op >= 0xB0) {
    len = again ? -1 : 1;
    t = again ? 21 : 16;
    if (again) RepeatYX(m, c.PC - 1);
  }
  Finish(c, len, t);
}
