#pragma once
#include <cstdint>
#include <span>

#include "core/machine.h"

// Once per frame: the tone generator turns the frame's level slots into sound.
void ToneFrame(Machine& m);
// The printer's sound, started by the first strobe of a line.
void StartPrinterSound(Machine& m);
// The 441 samples of the sound image's slice now playing (the hardware
// monitor's upper trace); empty while there is no sound image.
std::span<const uint8_t> ToneSlice(const Machine& m);
