#pragma once
#include <cstdint>

#include "core/machine.h"

// The machine's power-on state: processor, port array, keyboard, ROM set,
// floppy ROM and cartridge. RAM is kept.
void HardwareReset(Machine& m);

// The main window's "Reset" (byte 0x0B22 := 0x00) and "Reset2" (0xFF).
inline constexpr int kResetFlagByte = 0x0B22;
void ResetCommand(Machine& m);
void Reset2Command(Machine& m);
