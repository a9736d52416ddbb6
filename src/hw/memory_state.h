#pragma once
// The memory image's and the port array's part of the whole-machine state.

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

void SaveMemoryState(const Machine& m, StateWriter& w);
void LoadMemoryState(Machine& m, StateReader& r);
void CheckMemoryState(StagedMachine& s, StateChecker& r);
void SavePortsState(const Machine& m, StateWriter& w);
void LoadPortsState(Machine& m, StateReader& r);
void CheckPortsState(StagedMachine& s, StateChecker& r);

// The monitors' views. Memory: what each of the four pages holds
// ("page0".."page3", the number of the chip in the order the page's
// choices are listed: page 0 SYS, CART, U0, U3; page 1 U1, VID; page 2 VID,
// U2; page 3 CART, SYS, U3, EXT), the banks chosen for the IO memory, the
// floppy ROM and the video memory ("iomBank", "hbfBank", "vidBank"), the
// first bytes of the floppy ROM and of what page 3 shows at C000 when it
// shows the IO memory ("hbfName", "ioName"; empty otherwise).
// Ports: the port array, "ports[0]".."ports[255]".
DeviceView MemoryView(const Machine& m);
DeviceView PortsView(const Machine& m);
