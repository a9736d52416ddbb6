#pragma once
// Small pieces the executor pages share: operand fetches relative to PC,
// little-endian words in memory, register selection by the opcode's fields
// and the condition codes. All inline: after inlining a constant register
// number or condition folds away, so the switch cases stay direct.

#include "core/machine.h"
#include "hw/memory.h"
#include "hw/reset.h"
#include "z80/alu.h"
#include "z80/stack.h"

// For the per-opcode bodies that a macro expands with a constant opcode:
// inlining them is what turns the field decoding into constants.
#define KV_INLINE inline __attribute__((always_inline))
// For the bodies that make several memory accesses or call out: kept out of
// the page's switch so that its common cases need few saved registers.
#define KV_OUTLINE __attribute__((noinline))

#define KV_ROW8(M, b) M(b) M(b + 1) M(b + 2) M(b + 3) M(b + 4) M(b + 5) M(b + 6) M(b + 7)
#define KV_ROW64(M, b) \
  KV_ROW8(M, b) KV_ROW8(M, b + 8) KV_ROW8(M, b + 16) KV_ROW8(M, b + 24) \
  KV_ROW8(M, b + 32) KV_ROW8(M, b + 40) KV_ROW8(M, b + 48) KV_ROW8(M, b + 56)

// The common end of a prefixed instruction: PC past it, its T-states
// charged, R counted once, back to the unprefixed page.
inline void Finish(Cpu& c, int len, int t) {
  c.PC += len;
  c.frameClock += t;
  c.R += 1;
  c.prefix = Prefix::None;
}

// The byte at PC + off, read through a copy so that PC does not move.
// PC is in range when an executor runs, so masking wraps exactly as the
// memory map would, and lets the compiler drop the range checks.
inline uint8_t Imm8(Machine& m, int off) { return MemPeek(m, (m.cpu.PC + off) & 0xFFFF); }
inline int Imm16(Machine& m, int off) { return Imm8(m, off) | Imm8(m, off + 1) << 8; }

// Low byte at a, high byte at a + 1 (wrapped by the memory map).
inline int ReadWord(Machine& m, int a) { return MemPeek(m, a) | MemPeek(m, a + 1) << 8; }
inline void WriteWord(Machine& m, int a, int v) {
  MemPoke(m, a, static_cast<uint8_t>(v));
  MemPoke(m, a + 1, static_cast<uint8_t>(v >> 8));
}

// Register number of the opcode fields: 0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A
// (6, the (HL) operand, is handled by the callers); A is the caller's.
KV_INLINE uint8_t& Reg8(Cpu& c, uint8_t& A, int r) {
  switch (r) {
    case 0: return c.B;
    case 1: return c.C;
    case 2: return c.D;
    case 3: return c.E;
    case 4: return c.H;
    case 5: return c.L;
    default: return A;
  }
}
KV_INLINE uint8_t& Reg8(Cpu& c, int r) { return Reg8(c, c.A, r); }

// Two byte reads, as HL (z80/alu.h) says why.
inline int BC(const Cpu& c) { return c.B * 256 + c.C; }
inline int DE(const Cpu& c) { return c.D * 256 + c.E; }
inline void SetBC(Cpu& c, int v) {
  c.B = static_cast<uint8_t>(v >> 8);
  c.C = static_cast<uint8_t>(v);
}
inline void SetDE(Cpu& c, int v) {
  c.D = static_cast<uint8_t>(v >> 8);
  c.E = static_cast<uint8_t>(v);
}
// SP as a value: a pop may leave it at 0x10000 until its next access.
inline int SPv(const Cpu& c) { return c.SP & 0xFFFF; }

// Condition field cc of JP/JR/CALL/RET: NZ Z NC C PO PE P M.
KV_INLINE bool Condition(const Cpu& c, int cc) {
  switch (cc) {
    case 0: return !c.ZF;
    case 1: return c.ZF;
    case 2: return !c.CF;
    case 3: return c.CF;
    case 4: return !c.PF;
    case 5: return c.PF;
    case 6: return !c.SF;
    default: return c.SF;
  }
}

// The operation field (bits 3 to 5) of the ALU group, on A.
template <int kFull = kAskFull>
KV_INLINE void Alu(Machine& m, uint8_t& A, int op, int n) {
  switch (op) {
    case 0: Add8<kFull>(m, A, n); break;
    case 1: Adc8<kFull>(m, A, n); break;
    case 2: Sub8<kFull>(m, A, n); break;
    case 3: Sbc8<kFull>(m, A, n); break;
    case 4: And8<kFull>(m, A, n); break;
    case 5: Xor8<kFull>(m, A, n); break;
    case 6: Or8<kFull>(m, A, n); break;
    default: Cp8<kFull>(m, A, n); break;
  }
}

// The rotate/shift field of the CB page; false for 6 (SLL), which the
// machine's processor does not have.
KV_INLINE bool Shift(Machine& m, int op, int x, uint8_t& r) {
  switch (op) {
    case 0: r = Rlc(m, x); return true;
    case 1: r = Rrc(m, x); return true;
    case 2: r = Rl(m, x); return true;
    case 3: r = Rr(m, x); return true;
    case 4: r = Sla(m, x); return true;
    case 5: r = Sra(m, x); return true;
    case 7: r = Srl(m, x); return true;
    default: return false;
  }
}
