#pragma once
// The CB page's instructions on the run loop's copy of PC, the frame clock
// and R (`Hot`, z80/xx.h), as z80/xx_index_hot.h does for the DD and FD
// pages: a rotate, shift or bit operation runs inside the loop. SLL, which
// the machine's processor does not have, is left to xxCB on the machine's
// own state (Step::Prefix with the prefix set), as is nothing else.

#include "z80/xx.h"

namespace {

// One opcode of the page (a constant in each case); its T-states, or 0 for
// SLL. The prefix is left as it is.
KV_INLINE int Cb(Machine& m, int op) {
  Cpu& c = m.cpu;
  const int r = op & 7, field = op >> 3 & 7;
  const uint8_t x = r == 6 ? MemPeek(m, HL(c)) : Reg8(c, r);
  uint8_t v = x;
  switch (op >> 6) {
    case 0:
      if (!Shift(m, field, x, v)) return 0;
      break;
    case 1: BitTest(m, x, field, r == 6 ? c.WZ >> 8 : x); return r == 6 ? 12 : 8;
    case 2: v = ResBit(x, field); break;
    default: v = SetBit(x, field); break;
  }
  if (r == 6)
    MemPoke(m, HL(c), v);
  else
    Reg8(c, r) = v;
  return r == 6 ? 15 : 8;
}

#define KV_CB_HOT(op) case op: t = Cb(m, op); break;

// The step after a CB byte in the loop, h.pc on the opcode `op` (read by
// the caller, as its fetch reads it).
KV_INLINE Step CbStepOn(Machine& m, uint8_t op, Hot& h) {
  m.cpu.opcode = op;
  int t = 0;
  switch (op) {
    KV_ROW64(KV_CB_HOT, 0x00)
    KV_ROW64(KV_CB_HOT, 0x40)
    KV_ROW64(KV_CB_HOT, 0x80)
    KV_ROW64(KV_CB_HOT, 0xC0)
  }
  if (t == 0) [[unlikely]] {
    m.cpu.prefix = Prefix::CB;
    return Step::Prefix;
  }
  h.pc += 1;
  h.clock += t;
  h.r += 1;
  return Step::Done;
}

KV_INLINE Step CbStep(Machine& m, Hot& h) { return CbStepOn(m, static_cast<uint8_t>(MemFetch(m, h.pc)), h); }

#undef KV_CB_HOT

}  // namespace
