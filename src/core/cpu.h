#pragma once
#include "core/machine.h"

// Power-on state of the processor and the run loop's counters.
void CpuInit(Machine& m);
// The Z80 reset line: PC, I, R, IM, IFF1/2, SP, A and F only.
void CpuReset(Machine& m);
// An opcode the processor does not implement: show it, then reset the machine.
void MissingOP(Machine& m);
