// The DD CB and FD CB pages: rotates, shifts, BIT, RES and SET on the byte
// at IX + d or IY + d. Only the memory forms (low three bits 6) exist on
// the machine's processor; the register-copy forms and SLL are reported as
// missing. PC was left on the d byte (DD) or on the CB byte (FD), so the
// two pages step it by 2 and 3 to the byte after the final opcode.
//
// With "Full Z80" on, those forms run as on a Z80: SLL (Ix+d), and the
// register forms, which do the memory operation and also copy the result
// into the register (BIT only tests).

#include "core/cpu.h"
#include "z80/exec_common.h"
#include "z80/executors.h"
#include "z80/xx_index_hot.h"

namespace {

// The register-copy forms and SLL, reached through the missing-opcode branch.
template <bool kIY>
KV_OUTLINE void FullZ80Only(Machine& m) {
  Cpu& c = m.cpu;
  const int op = c.opcode;
  const int at = ((kIY ? c.IY : c.IX) + c.disp) & 0xFFFF;
  const uint8_t x = MemPeek(m, at);
  const int field = op >> 3 & 7;
  uint8_t v = x;
  c.WZ = at;
  switch (op >> 6) {
    case 0:
      if (!Shift(m, field, x, v)) v = Sll(m, x);
      break;
    case 1:
      BitTest(m, x, field, at >> 8);
      Finish(c, kIY ? 3 : 2, 20);
      return;
    case 2: v = ResBit(x, field); break;
    default: v = SetBit(x, field); break;
  }
  MemPoke(m, at, v);
  if ((op & 7) != 6) Reg8(c, op & 7) = v;
  Finish(c, kIY ? 3 : 2, 23);
}

template <bool kIY>
void IndexCbPage(Machine& m) {
  Cpu& c = m.cpu;
  const int op = c.opcode;
  if ((op & 7) != 6 || op == 0x36) {
    if (m.options.fullZ80)
      FullZ80Only<kIY>(m);
    else
      MissingOP(m);
    return;
  }
  Finish(c, kIY ? 3 : 2, IndexCb(m, op, ((kIY ? c.IY : c.IX) + c.disp) & 0xFFFF));
}

}  // namespace

void xxDDCB(Machine& m) { IndexCbPage<false>(m); }
void xxFDCB(Machine& m) { IndexCbPage<true>(m); }
