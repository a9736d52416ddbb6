// The machine's keyboard is a Hungarian one: the letters with their
// accented neighbours where the Hungarian PC layout has them, digits with
// the typewriter symbols over them (' " + ! % / = ( )), comma and full stop
// with ? and :, and a block of keys of its own ([ ] < * - ^ ; @) for the
// characters a Hungarian typewriter lacks, with their companions over them.
// The cursor keys, INS and FIRE are the built-in joystick (row 8).
// Lower-case letters are typed without Shift, capitals with it.

#include "keyboard/machine_keys.h"

#include <array>
#include <iterator>

namespace {

// clang-format off
constexpr MachineKey kKeys[] = {
  // line 0: digits and the accented letters beside them
  {"1", 0, 6, U'1', U'\'', 0, 0, 4},  {"2", 0, 2, U'2', U'"', 0, 4, 4},  {"3", 0, 1, U'3', U'+', 0, 8, 4},
  {"4", 0, 7, U'4', U'!', 0, 12, 4}, {"5", 0, 0, U'5', U'%', 0, 16, 4}, {"6", 0, 4, U'6', U'/', 0, 20, 4},
  {"7", 1, 7, U'7', U'=', 0, 24, 4}, {"8", 1, 1, U'8', U'(', 0, 28, 4}, {"9", 1, 2, U'9', U')', 0, 32, 4},
  {"0", 3, 3, U'0', U'§', 0, 36, 4}, {"Ö", 0, 3, U'ö', U'Ö', 0, 40, 4}, {"Ü", 1, 3, U'ü', U'Ü', 0, 44, 4},
  {"Ó", 1, 5, U'ó', U'Ó', 0, 48, 4}, {"DEL", 5, 0, 0, 0, 0, 52, 8},
  // line 1
  {"ESC", 7, 3, 0, 0, 1, 0, 6},
  {"Q", 2, 6, U'q', U'Q', 1, 6, 4},  {"W", 2, 2, U'w', U'W', 1, 10, 4}, {"E", 2, 1, U'e', U'E', 1, 14, 4},
  {"R", 2, 7, U'r', U'R', 1, 18, 4}, {"T", 2, 0, U't', U'T', 1, 22, 4}, {"Y", 2, 4, U'y', U'Y', 1, 26, 4},
  {"U", 3, 7, U'u', U'U', 1, 30, 4}, {"I", 3, 1, U'i', U'I', 1, 34, 4}, {"O", 3, 2, U'o', U'O', 1, 38, 4},
  {"P", 3, 6, U'p', U'P', 1, 42, 4}, {"Ő", 1, 6, U'ő', U'Ő', 1, 46, 4}, {"Ú", 3, 5, U'ú', U'Ú', 1, 50, 4},
  {"RETURN", 5, 4, U'\n', 0, 1, 54, 6},
  // line 2
  {"LOCK", 6, 5, 0, 0, 2, 0, 7},
  {"A", 4, 6, U'a', U'A', 2, 7, 4},  {"S", 4, 2, U's', U'S', 2, 11, 4}, {"D", 4, 1, U'd', U'D', 2, 15, 4},
  {"F", 4, 7, U'f', U'F', 2, 19, 4}, {"G", 4, 0, U'g', U'G', 2, 23, 4}, {"H", 4, 4, U'h', U'H', 2, 27, 4},
  {"J", 5, 7, U'j', U'J', 2, 31, 4}, {"K", 5, 1, U'k', U'K', 2, 35, 4}, {"L", 5, 2, U'l', U'L', 2, 39, 4},
  {"É", 5, 6, U'é', U'É', 2, 43, 4}, {"Á", 5, 3, U'á', U'Á', 2, 47, 4}, {"Ű", 5, 5, U'ű', U'Ű', 2, 51, 4},
  // line 3
  {"SHIFT", 6, 3, 0, 0, 3, 0, 5},
  {"Í", 0, 5, U'í', U'Í', 3, 5, 4},  {"Z", 6, 6, U'z', U'Z', 3, 9, 4},  {"X", 6, 2, U'x', U'X', 3, 13, 4},
  {"C", 6, 1, U'c', U'C', 3, 17, 4}, {"V", 6, 7, U'v', U'V', 3, 21, 4}, {"B", 6, 0, U'b', U'B', 3, 25, 4},
  {"N", 6, 4, U'n', U'N', 3, 29, 4}, {"M", 7, 7, U'm', U'M', 3, 33, 4}, {",", 7, 1, U',', U'?', 3, 37, 4},
  {".", 7, 2, U'.', U':', 3, 41, 4}, {"-", 7, 6, U'-', U'_', 3, 45, 4},
  {"SHIFT", 6, 3, 0, 0, 3, 49, 11},
  // line 4
  {"CTRL", 7, 4, 0, 0, 4, 0, 6},     {"ALT", 7, 0, 0, 0, 4, 6, 6},     {"", 7, 5, U' ', U' ', 4, 12, 36},
  // the machine's own symbol keys, right of the main block
  {"^", 1, 0, U'^', U'~', 0, 64, 4}, {"*", 1, 4, U'*', U'#', 0, 68, 4}, {"@", 2, 5, U'@', U'`', 0, 72, 4},
  {"[", 3, 4, U'[', U'{', 1, 64, 4}, {"]", 3, 0, U']', U'}', 1, 68, 4}, {";", 2, 3, U';', U'$', 1, 72, 4},
  {"<", 4, 5, U'<', U'>', 2, 64, 4},
  // the built-in joystick
  {"INS", 8, 0, 0, 0, 2, 70, 6},
  {"↑", 8, 1, 0, 0, 3, 68, 4},
  {"←", 8, 6, 0, 0, 4, 64, 4},       {"↓", 8, 2, 0, 0, 4, 68, 4},      {"→", 8, 5, 0, 0, 4, 72, 4},
  {"FIRE", 8, 3, 0, 0, 3, 74, 6},
};
// clang-format on

}  // namespace

std::span<const MachineKey> MachineKeys() { return kKeys; }

const MachineKey* MachineKeyAt(int row, int bit) {
  for (const MachineKey& k : kKeys)
    if (k.row == row && k.bit == bit) return &k;
  return nullptr;
}

std::optional<KeyStroke> KeyForCharacter(char32_t ch) {
  if (ch == 0) return std::nullopt;
  for (const MachineKey& k : kKeys) {
    if (k.plain == ch) return KeyStroke{k.row, k.bit, false};
    if (k.shifted == ch) return KeyStroke{k.row, k.bit, true};
  }
  return std::nullopt;
}
