#pragma once
#include <cstdint>

#include "core/machine.h"

// The byte latched by a port 6 strobe goes to the printer.
void PrinterStrobe(Machine& m, uint8_t byte);
