#pragma once
#include "core/machine.h"

// Runs instructions while the running flag is 1 (exactly one pass when it
// is 0: the monitor's Step), with the frame housekeeping every 62500 T-states.
void RunLoop(Machine& m);

// The message of an accepted interrupt in mode 0 or 2, after which the loop stops.
inline constexpr char kImModeMessage[] = "IM MODE 0 or 2 not allowed!";
