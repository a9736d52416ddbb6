#pragma once
// The processor's and the options' part of the whole-machine state (the
// device table in hw/devices.cpp lists every part).

#include "core/machine.h"
#include "core/state_bytes.h"

void SaveCpuState(const Machine& m, StateWriter& w);
void LoadCpuState(Machine& m, StateReader& r);
void CheckCpuState(StagedMachine& s, StateChecker& r);
void SaveOptionsState(const Machine& m, StateWriter& w);
void LoadOptionsState(Machine& m, StateReader& r);
void CheckOptionsState(StagedMachine& s, StateChecker& r);
