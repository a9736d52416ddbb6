#pragma once
#include "core/machine.h"

// Runs instructions while the running flag is 1 (exactly one pass when it
// is 0: the monitor's Step), with the frame housekeeping every 62500 T-states.
void RunLoop(Machine& m);
