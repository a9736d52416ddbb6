// The CB page: rotates and shifts, BIT, RES and SET on a register or on
// the byte at HL. Bits 0 to 2 pick the operand, bits 3 to 5 the operation
// or the bit number. Each opcode expands into its own case with the fields
// as constants. SLL (0x30 to 0x37) is not part of the machine's processor
// and is reported as missing, unless "Full Z80" is on.

#include "core/cpu.h"
#include "z80/exec_common.h"
#include "z80/executors.h"
#include "z80/xx_cb_hot.h"

namespace {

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

#define KV_CB(op) case op: t = Cb(m, op); break;

}  // namespace

void xxCB(Machine& m) {
  int t = 0;
  switch (m.cpu.opcode) {
    KV_ROW64(KV_CB, 0x00)
    KV_ROW64(KV_CB, 0x40)
    KV_ROW64(KV_CB, 0x80)
    KV_ROW64(KV_CB, 0xC0)
  }
  if (t != 0) {
    Finish(m.cpu, 1, t);
  } else {
    if (m.options.fullZ80)
      ShiftLeftSetting(m);
    else
      MissingOP(m);
  }
}
