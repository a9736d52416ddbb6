#pragma once
#include <cstdint>

#include "core/machine.h"

// The SAA1099 behind ports 0xFE (register select) and 0xFF (data).
void SaaWrite(Machine& m, uint8_t port, uint8_t value);
// Once per paced frame: the block step towards the player.
void SaaFrame(Machine& m);
