// The DD and FD pages: the IX and IY forms, one template for both pages
// with the index register as a reference. The displacement byte after the
// opcode is read on entry whatever the opcode. The DD page also has
// LD E,IXH, LD IXH,D, LD A,IXH, LD IXH,n and LD IXL,A; the FD page has the
// four emulator traps F0 to F3 in their place (they charge nothing and
// leave R alone). Every other opcode of these pages is reported as missing.
//
// With "Full Z80" on, the missing opcodes run as on a Z80: the forms on
// the halves of the index register are the unprefixed instruction with IXH
// and IXL standing in for H and L, and any other opcode is the unprefixed
// one after a 4-T-state prefix. The traps stay traps.
//
// The hand-over to the indexed CB page differs between the pages: DD moves
// PC onto the d byte, FD leaves it on the CB byte; the run loop fetches
// the final opcode at PC + 1 and PC + 2 accordingly.

#include <utility>

#include "core/cpu.h"
#include "z80/exec_common.h"
#include "z80/executors.h"
#include "z80/xx.h"  // the unprefixed page (inline): a prefix before an opcode without an index form runs it
#include "z80/xx_index_hot.h"

namespace {

inline void SetHigh(int& x, int v) { x = (v & 0xFF) << 8 | (x & 0xFF); }
inline void SetLow(int& x, int v) { x = (x & 0xFF00) | (v & 0xFF); }

// The opcodes whose H or L operand a DD or FD prefix turns into the high
// or low half of the index register (the (HL) forms have their own cases).
constexpr bool UsesIndexHalves(int op) {
  if ((op >= 0x24 && op <= 0x26) || (op >= 0x2C && op <= 0x2E)) return true;
  if (op < 0x40 || op >= 0xC0) return false;
  const int src = op & 7, dst = op >> 3 & 7;
  if (src == 6 || (op < 0x80 && dst == 6)) return false;
  return src == 4 || src == 5 || (op < 0x80 && (dst == 4 || dst == 5));
}

// An opcode this page does not have. The prefix byte costs 4 T-states and
// the opcode then runs on the unprefixed page, in the same pass.
KV_OUTLINE void MissingIndexForm(Machine& m, int& X) {
  if (!m.options.fullZ80) {
    MissingOP(m);
    return;
  }
  Cpu& c = m.cpu;
  c.prefix = Prefix::None;
  c.frameClock += 4;
  if (UsesIndexHalves(c.opcode)) {
    const uint8_t h = c.H, l = c.L;
    c.H = static_cast<uint8_t>(X >> 8);
    c.L = static_cast<uint8_t>(X);
    xx(m);
    X = c.H << 8 | c.L;
    c.H = h;
    c.L = l;
  } else {
    xx(m);
  }
}

template <bool kIY>
void IndexPage(Machine& m) {
  Cpu& c = m.cpu;
  {
    Hot h{c.PC, c.frameClock, c.R};
    if (IndexHot<kIY>(m, c.opcode, Imm8(m, 1), h) == Step::Done) {
      c.prefix = Prefix::None;
      c.PC = h.pc;
      c.frameClock = h.clock;
      c.R = h.r;
      return;
    }
  }
  int& X = kIY ? c.IY : c.IX;
  const int op = c.opcode;
  c.disp = Signed8(Imm8(m, 1));
  int len = 2, t = 19;
  switch (op) {
    case 0xE3: {
      int lo = c.SP, hi = c.SP + 1;
      const int v = MemRead(m, lo) | MemRead(m, hi) << 8;
      MemWrite(m, lo, static_cast<uint8_t>(X));
      MemWrite(m, hi, static_cast<uint8_t>(X >> 8));
      X = v;
      c.WZ = v;
      len = 1;
      t = 23;
      break;
    }
    case 0xCB:
      if constexpr (kIY) {
        c.prefix = Prefix::FDCB;
      } else {
        c.PC += 1;
        c.prefix = Prefix::DDCB;
      }
      return;

    default:
      if constexpr (kIY) {
        if (op >= 0xF0 && op <= 0xF3) {  // emulator traps
          switch (op) {
            case 0xF0: if (c.IFF1) c.intRequest = 1; break;
            case 0xF1: c.nmiRequest = 1; break;
            case 0xF2: c.resetRequest = 1; break;
            default: c.running = 0; break;
          }
          c.PC += 1;
          c.prefix = Prefix::None;
          return;
        }
      } else {
        switch (op) {
          case 0x5C: c.E = static_cast<uint8_t>(X >> 8); len = 1; t = 8; break;
          case 0x62: SetHigh(X, c.D); len = 1; t = 8; break;
          case 0x7C: c.A = static_cast<uint8_t>(X >> 8); len = 1; t = 8; break;
          case 0x26: SetHigh(X, Imm8(m, 1)); len = 2; t = 11; break;
          case 0x6F: SetLow(X, c.A); len = 1; t = 8; break;
          default: MissingIndexForm(m, X); return;
        }
        break;
      }
      MissingIndexForm(m, X);
      return;
  }
  Finish(c, len, t);
}

}  // namespace

void xxDD(Machine& m) { IndexPage<false>(m); }
void xxFD(Machine& m) { IndexPage<true>(m); }
