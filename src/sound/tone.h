#pragma once
#include "core/machine.h"

// Once per frame: the tone generator turns the frame's level slots into sound.
void ToneFrame(Machine& m);
// The printer's sound, started by the first strobe of a line.
void StartPrinterSound(Machine& m);
