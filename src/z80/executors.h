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

// The block repeats LDIR, LDDR, CPIR and CPDR.
bool IsBlockRepeat(uint8_t op);
// After a repeating step of one of them (PC back on its ED byte), the
// steps that follow, each counted as the run loop counts a pass of its own
// (the instruction counter, R, the frame clock), for as long as each starts
// before `limit` on the frame clock (the step that reaches it is the last,
// and the run loop's end of pass sees to the event) and no step needs the
// run loop: a piece of memory without a page entry (the decoding path, where
// watches may look), or a write onto the instruction's own two bytes, stops
// it before that step. The caller makes sure that nothing else could happen
// between the passes (no break armed, no request or interrupt that could be
// taken, `limit` no later than the next sound or frame event).
void RepeatBlock(Machine& m, int32_t limit);
