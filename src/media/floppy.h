#pragma once
#include <cstdint>

#include "core/machine.h"

// The FD1793 controller and the interface's parameter register, ports 0x10..0x14.
void FdcWrite(Machine& m, uint8_t port, uint8_t value);
uint8_t FdcRead(Machine& m, uint8_t port);
// At a hardware reset with "Floppy" on: initialise the controller, load the default disk.
void FdcReset(Machine& m);
