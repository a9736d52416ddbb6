#pragma once
// Cartridges: plugging one in is remembering its name and resetting
// (LoadCRT, in session/commands.h); the hardware reset then reads the named file into the CART region, or - for
// the one name "mex4mb.crt", exactly so spelt - into the 4 MB expansion memory.

#include <cstdint>
#include <string>
#include <vector>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

inline constexpr int kCartSize = 16384;

// The cartridge step of the hardware reset over the file's bytes (nullptr:
// no cartridge plugged in). The expansion memory always starts zeroed; an
// ordinary cartridge's first 16384 bytes fill CART and a shorter one leaves
// the rest zero; "mex4mb.crt" fills the expansion memory (file byte
// o * 256 + b is bank b, offset o) and leaves CART as it was; no
// cartridge zeroes CART.
void ApplyCartridge(Machine& m, const std::vector<uint8_t>* file);


// The cartridge in the whole-machine state: its name and, for
// "mex4mb.crt", the expansion memory.
void SaveCartridgeState(const Machine& m, StateWriter& w);
void LoadCartridgeState(Machine& m, StateReader& r);
void CheckCartridgeState(StagedMachine& s, StateChecker& r);

// The monitors' view: the plugged-in cartridge's name ("cartridge", empty when none).
DeviceView CartridgeView(const Machine& m);
