#pragma once
// The PC keys bound to the machine's keyboard matrix. Key codes are the
// Windows virtual-key codes; an unbound code is ignored.

#include <cstdint>
#include <span>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

// One PC key on one matrix position.
struct KeyBinding {
  int code;  // Windows virtual-key code, 0..255
  uint8_t row, bit;
  bool operator==(const KeyBinding&) const = default;
};

// The binding of the Hungarian PC layout's key positions: the default map.
std::span<const KeyBinding> DefaultBindings();

// Keys through the default binding.
void KeyDown(Machine& m, int code);
void KeyUp(Machine& m, int code);

// A matrix position pressed or released directly.
inline void MatrixSet(Machine& m, int row, int bit, bool down) {
  const auto mask = static_cast<uint8_t>(1 << bit);
  if (down)
    m.keyboard.matrix[row] |= mask;
  else
    m.keyboard.matrix[row] &= static_cast<uint8_t>(~mask);
}

// The keyboard matrix in the whole-machine state.
void SaveKeyboardState(const Machine& m, StateWriter& w);
void LoadKeyboardState(Machine& m, StateReader& r);
void CheckKeyboardState(StagedMachine& s, StateChecker& r);

// The monitors' view: the matrix rows, "matrix[0]".."matrix[15]" (a set bit is a held key).
DeviceView KeyboardView(const Machine& m);
