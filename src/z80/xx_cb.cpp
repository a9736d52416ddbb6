// The CB page: rotates and shifts, BIT, RES and SET on a register or on
// the byte at HL. Bits 0 to 2 pick the operand, bits 3 to 5 the operation
// or the bit number. Each opcode expands into its own case with the fields
// as constants. SLL (0x30 to 0x37) is not part of the machine's processor
// and is reported as missing, unless "Full Z80" is on.

#include "core/cpu.h"
#include "z80/exec_common.h"
#include "z80/executors.h"

namespace {

// Returns false for an opcode the processor does not have.
KV_INLINE bool Cb(Machine& m, int op) {
  Cpu& c = m.cpu;
  const int r = op & 7, field = op >> 3 & 7;
  const uint8_t x = r == 6 ? MemPeek(m, HL(c)) : Reg8(c, r);
  uint8_t v = x;
  switch (op >> 6) {
    case 0:
      if (!Shift(m, field, x, v)) return false;
      break;
    case 1:
      BitTest(m, x, field, r == 6 ? c.WZ >> 8 : x);
      Finish(c, 1, r == 6 ? 12 : 8);
      return true;
    case 2: v = ResBit(x, field); break;
    default: v = SetBit(x, field); break;
  }
  if (r == 6)
    MemPoke(m, HL(c), v);
  else
    Reg8(c, r) = v;
  Finish(c, 1, r == 6 ? 15 : 8);
  return true;
}

// SLL r / SLL (HL), reached only through the missing-opcode branch.
KV_OUTLINE void ShiftLeftSetting(Machine& m) {
  Cpu& c = m.cpu;
  const int r = c.opcode & 7;
  if (r == 6) {
    MemPoke(m, HL(c), Sll(m, MemPeek(m, HL(c))));
  } else {
    Reg8(c, r) = Sll(m, Reg8(c, r));
  }
  Finish(c, 1, r == 6 ? 15 : 8);
}

#define KV_CB(op) case op: ok = Cb(m, op); break;

}  // namespace

void xxCB(Machine& m) {
  bool ok = true;
  switch (m.cpu.opcode) {
    KV_ROW64(KV_CB, 0x00)
    KV_ROW64(KV_CB, 0x40)
    KV_ROW64(KV_CB, 0x80)
    KV_ROW64(KV_CB, 0xC0)
  }
  if (!ok) {
    if (m.options.fullZ80)
      ShiftLeftSetting(m);
    else
      MissingOP(m);
  }
}
