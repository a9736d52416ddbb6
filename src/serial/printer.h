#pragma once
// The machine's parallel printer output. The port dispatch hands over one
// byte per strobe; the printer window shows it translated so that the
// machine's accented letters and line-drawing characters read right.

#include <cstdint>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

// The byte latched by a port 6 strobe goes to the printer.
void PrinterStrobe(Machine& m, uint8_t byte);

// The character the printer window inserts for machine code k: 127..159
// through the display character table, 160..255 as ".", every other code
// (control codes included) unchanged.
char32_t PrinterChar(uint8_t k);

// The printer latch and its sound flag in the whole-machine state.
void SavePrinterState(const Machine& m, StateWriter& w);
void LoadPrinterState(Machine& m, StateReader& r);
void CheckPrinterState(StagedMachine& s, StateChecker& r);

// The monitors' view: the latch of the last strobe ("byte") and the printer-sound flag ("soundPlaying").
DeviceView PrinterView(const Machine& m);
