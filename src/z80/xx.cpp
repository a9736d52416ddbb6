#include "z80/executors.h"

// Placeholder page: every opcode runs as NOP until the executors land.
void xx(Machine& m) {
  m.cpu.PC += 1;
  m.cpu.frameClock += 4;
  m.cpu.R += 1;
  m.cpu.prefix = Prefix::None;
}
void xxCB(Machine& m) { xx(m); }
void xxED(Machine& m) { xx(m); }
void xxDD(Machine& m) { xx(m); }
void xxFD(Machine& m) { xx(m); }
void xxDDCB(Machine& m) { xx(m); }
void xxFDCB(Machine& m) { xx(m); }
