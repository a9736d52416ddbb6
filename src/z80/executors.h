#pragma once
// One executor per prefix page. Each runs the current opcode: either it
// completes the instruction (charges its T-states, counts R once, clears the
// prefix) or it consumes a prefix byte and names the next page.

#include "core/machine.h"

// xx, the unprefixed page, is inline in z80/xx.h.
void xxCB(Machine& m);
void xxED(Machine& m);
void xxDD(Machine& m);
void xxFD(Machine& m);
void xxDDCB(Machine& m);
void xxFDCB(Machine& m);
