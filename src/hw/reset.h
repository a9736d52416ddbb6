#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"

// The machine's power-on state: processor, port array, keyboard, ROM set,
// floppy ROM and cartridge. RAM is kept.
void HardwareReset(Machine& m);

// An opcode the processor does not implement, met by an executor: the Z80
// monitor shows the state at it, a message gives the instruction counter,
// then the hardware reset. Where it stood (address and bytes) is kept in
// m.cpu.missedAt/missedBytes, and m.cpu.missedOp tells the run loop to
// yield before it goes on. The running flag is not changed.
void MissingOP(Machine& m);
// The message a reset would end the program with because a ROM file of the
// current options cannot be read ("Rom File error: <name>"), or nothing.
// Menu options that change the ROM set ask first, so a missing file costs
// the option rather than the session; start-up keeps the fatal path.
std::optional<std::string> MissingRomFile(const Machine& m);
// The three system ROM files of the set, in the order the reset loads them.
std::vector<std::string> RomSetNames(bool basic22);

// The main window's "Reset" (byte 0x0B22 := 0x00) and "Reset2" (0xFF).
inline constexpr int kResetFlagByte = 0x0B22;
void ResetCommand(Machine& m);
void Reset2Command(Machine& m);
