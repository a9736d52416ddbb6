#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/machine.h"

// The machine's power-on state: processor, port array, keyboard, ROM set,
// floppy ROM and cartridge. RAM is kept.
void HardwareReset(Machine& m);

// The message a reset would end the program with because a ROM file of the
// current options cannot be read ("Rom File error: <name>"), or nothing.
// Menu options that change the ROM set ask first, so a missing file costs
// the option rather than the session; start-up keeps the fatal path.
std::optional<std::string> MissingRomFile(const Machine& m);

// The main window's "Reset" (byte 0x0B22 := 0x00) and "Reset2" (0xFF).
inline constexpr int kResetFlagByte = 0x0B22;
void ResetCommand(Machine& m);
void Reset2Command(Machine& m);
