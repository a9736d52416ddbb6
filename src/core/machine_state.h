#pragma once
// The processor's and the options' part of the whole-machine state (the
// device table in devices/devices.cpp lists every part).

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

void SaveCpuState(const Machine& m, StateWriter& w);
void LoadCpuState(Machine& m, StateReader& r);
void CheckCpuState(StagedMachine& s, StateChecker& r);
void SaveOptionsState(const Machine& m, StateWriter& w);
void LoadOptionsState(Machine& m, StateReader& r);
void CheckOptionsState(StagedMachine& s, StateChecker& r);

// The monitors' views: the processor's registers, interrupt state and the
// status register ("status", port 89); the options by their names.
DeviceView CpuView(const Machine& m);
DeviceView OptionsView(const Machine& m);
