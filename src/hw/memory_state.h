#pragma once
// The memory image's and the port array's part of the whole-machine state.

#include "core/machine.h"
#include "core/state_bytes.h"

void SaveMemoryState(const Machine& m, StateWriter& w);
void LoadMemoryState(Machine& m, StateReader& r);
void CheckMemoryState(StagedMachine& s, StateChecker& r);
void SavePortsState(const Machine& m, StateWriter& w);
void LoadPortsState(Machine& m, StateReader& r);
void CheckPortsState(StagedMachine& s, StateChecker& r);
