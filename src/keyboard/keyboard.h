#pragma once
// The PC keys bound to the machine's keyboard matrix. Key codes are the
// Windows virtual-key codes; an unbound code is ignored.

#include "core/machine.h"
#include "core/state_bytes.h"

void KeyDown(Machine& m, int code);
void KeyUp(Machine& m, int code);

// The keyboard matrix in the whole-machine state.
void SaveKeyboardState(const Machine& m, StateWriter& w);
void LoadKeyboardState(Machine& m, StateReader& r);
