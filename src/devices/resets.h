#pragma once
// The reset column of the device table for the parts whose reset reads a
// file or knows the processor (devices/reset.cpp). Each returns false when
// a ROM file that cannot be read ended the program.

#include "core/machine.h"

bool ResetPorts(Machine& m);      // the port array zeroed, the page map with it
bool ResetCpu(Machine& m);        // power-on registers; the cycle total kept
bool ResetRoms(Machine& m);       // the options' ROM set into SYS, SYS2, EXT
bool ResetFloppy(Machine& m);     // with "Floppy": hbf.rom, then the controller
bool ResetCartridge(Machine& m);  // the plugged-in cartridge read again, or CART zeroed
