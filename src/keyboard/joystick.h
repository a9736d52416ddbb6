#pragma once
// The machine's built-in joystick is keyboard row 8: the four directions
// and FIRE are matrix lines like any key, so every source that drives it
// (the cursor keys, a gamepad, tvcrun --joy) sets the same bits.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/machine.h"
#include "keyboard/keyboard.h"

enum class JoyLine : uint8_t { Up, Down, Left, Right, Fire };
inline constexpr int kJoyLines = 5;
inline constexpr int kJoyRow = 8;

struct JoyLineInfo {
  JoyLine line;
  const char* name;  // as tvcrun --joy and the settings write it
  uint8_t bit;       // in row 8
};
inline constexpr std::array<JoyLineInfo, kJoyLines> kJoyLineInfo = {{
    {JoyLine::Up, "up", 1},
    {JoyLine::Down, "down", 2},
    {JoyLine::Left, "left", 6},
    {JoyLine::Right, "right", 5},
    {JoyLine::Fire, "fire", 3},
}};

inline const JoyLineInfo& Info(JoyLine line) { return kJoyLineInfo[static_cast<int>(line)]; }

inline void JoySet(Machine& m, JoyLine line, bool down) { MatrixSet(m, kJoyRow, Info(line).bit, down); }

inline std::optional<JoyLine> JoyLineNamed(std::string_view name) {
  for (const JoyLineInfo& i : kJoyLineInfo)
    if (name == i.name) return i.line;
  return std::nullopt;
}

// A position one of the joystick's lines is wired to (row 8's INS is not).
inline bool IsJoyPosition(int row, int bit) {
  if (row != kJoyRow) return false;
  for (const JoyLineInfo& i : kJoyLineInfo)
    if (i.bit == bit) return true;
  return false;
}
