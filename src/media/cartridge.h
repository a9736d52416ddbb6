#pragma once
// Cartridges: plugging one in is remembering its name and resetting; the
// hardware reset then reads the named file into the CART region, or - for
// the one name "mex4mb.crt", exactly so spelt - into the 4 MB expansion memory.

#include <cstdint>
#include <string>
#include <vector>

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

// "Load CRT": the cartridge name is `name` ("" for none) and the hardware
// reset runs (byte 0x0B22 is not written).
void LoadCRT(Machine& m, const std::string& name);

// "Unload": no cartridge, then the main window's "Reset2".
void UnloadCRT(Machine& m);

// The cartridge in the whole-machine state: its name and, for
// "mex4mb.crt", the expansion memory.
void SaveCartridgeState(const Machine& m, StateWriter& w);
void LoadCartridgeState(Machine& m, StateReader& r);
