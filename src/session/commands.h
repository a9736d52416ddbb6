#pragma once
// The machine's commands as the windows, drag and drop and both command
// lines give them.

#include <functional>
#include <string>

#include "core/machine.h"

// Runs `command` where the machine stands between two frames: at once when
// no run is in progress, else once the current frame's housekeeping is
// done (Host::BetweenFrames). Saving and loading the whole state go this
// way, so a state is always taken where a run can stop and go on.
void AtFrameBoundary(Machine& m, std::function<void()> command);

// The main window's "Reset" (byte 0x0B22 := 0x00) and "Reset2" (0xFF).
inline constexpr int kResetFlagByte = 0x0B22;
void ResetCommand(Machine& m);
void Reset2Command(Machine& m);

// "Load CRT": the cartridge name is `name` ("" for none) and the hardware
// reset runs (byte 0x0B22 is not written).
void LoadCRT(Machine& m, const std::string& name);
// "Unload": no cartridge, then "Reset2".
void UnloadCRT(Machine& m);
