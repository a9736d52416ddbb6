#pragma once
#include "core/machine.h"

// Every write to ports 0x50..0x57 toggles the recorded tape level.
void TapeOutputToggle(Machine& m);
// The next input level for a read of the status register; advances the tape.
bool TapeInputLevel(Machine& m);
