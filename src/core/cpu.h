#pragma once
#include "core/machine.h"

// The registers, flags and counters at power-on; the running flag, the INT
// and NMI requests, the displacement, the sound countdown and the run
// loop's marks carried over from `now`. Shared by CpuInit and the hardware reset.
Cpu PowerOnCpu(const Cpu& now);

// Power-on state of the processor and the run loop's counters.
void CpuInit(Machine& m);
// The Z80 reset line: PC, I, R, IM, IFF1/2, SP, A and F only.
void CpuReset(Machine& m);
