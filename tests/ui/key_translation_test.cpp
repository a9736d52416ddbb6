/*
 * Checks how VirtualKeyCode turns a native scan code, a Qt key and a keypad flag into one key
 * code. The scan code gives the position, but a letter A to Z reported by the layout wins over it,
 * and pad digits follow the Qt key, so Num Lock changes the result. With scan code 0 the Qt key
 * has to do alone. The rows share no state, so they can be added or moved freely.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "ui/key_translation.h"

namespace {

// One key press and the code it must give; what is the label printed when the row fails.
struct Case {
  const char* what;
  // For example F is evdev 33, so its row has 41 and gives 70 even when the layout reports a
  // Cyrillic letter.
  uint32_t scan;  // X11 native scan code: evdev code + 8
  int qtKey;
  // Separates keys that report the same Qt key: Key_Minus gives 189 on the main block and 109 on
  // the pad.
  bool keypad;
  // 0 means that the key has no code, as for scan code 250 with an unknown Qt key.
  int code;
};

// The scan codes are those of linux/input-event-codes.h plus 8. The Qt key
// is what a layout reports: only letters A-Z follow it.
const Case kCases[] = {
    {"1", 10, Qt::Key_1, false, 49},
    {"1 with Shift (!)", 10, Qt::Key_Exclam, false, 49},
    {"0", 19, Qt::Key_0, false, 48},
    {"Hungarian o-umlaut on the US 0 key", 19, Qt::Key_Odiaeresis, false, 48},
    {"Hungarian 0 on the US ` key", 49, Qt::Key_0, false, 192},
    {"minus", 20, Qt::Key_Minus, false, 189},
    {"equal", 21, Qt::Key_Equal, false, 187},
    {"[", 34, Qt::Key_BracketLeft, false, 219},
    {"]", 35, Qt::Key_BracketRight, false, 221},
    {";", 47, Qt::Key_Semicolon, false, 186},
    {"'", 48, Qt::Key_Apostrophe, false, 222},
    {"backslash", 51, Qt::Key_Backslash, false, 220},
    {"key beside left Shift", 94, Qt::Key_Less, false, 226},
    {",", 59, Qt::Key_Comma, false, 188},
    {".", 60, Qt::Key_Period, false, 190},
    {"/", 61, Qt::Key_Slash, false, 191},
    {"A", 38, Qt::Key_A, false, 65},
    {"QWERTZ: Z on the US Y key", 29, Qt::Key_Z, false, 90},
    {"QWERTZ: Y on the US Z key", 52, Qt::Key_Y, false, 89},
    {"AZERTY: A on the US Q key", 24, Qt::Key_A, false, 65},
    {"Cyrillic letter on the US F key", 41, 0x0410, false, 70},
    {"AltGr symbol on the US V key", 55, Qt::Key_At, false, 86},
    {"left Shift", 50, Qt::Key_Shift, false, 16},
    {"right Shift", 62, Qt::Key_Shift, false, 16},
    {"left Ctrl", 37, Qt::Key_Control, false, 17},
    {"right Ctrl", 105, Qt::Key_Control, false, 17},
    {"Caps Lock", 66, Qt::Key_CapsLock, false, 20},
    {"Enter", 36, Qt::Key_Return, false, 13},
    {"Backspace", 22, Qt::Key_Backspace, false, 8},
    {"Space", 65, Qt::Key_Space, false, 32},
    {"Up", 111, Qt::Key_Up, false, 38},
    {"Down", 116, Qt::Key_Down, false, 40},
    {"Left", 113, Qt::Key_Left, false, 37},
    {"Right", 114, Qt::Key_Right, false, 39},
    {"Home", 110, Qt::Key_Home, false, 36},
    {"End", 115, Qt::Key_End, false, 35},
    {"Insert", 118, Qt::Key_Insert, false, 45},
    {"F1", 67, Qt::Key_F1, false, 112},
    {"F5", 71, Qt::Key_F5, false, 116},
    {"F8", 74, Qt::Key_F8, false, 119},
    {"F13", 191, Qt::Key_F13, false, 124},
    {"pad *", 63, Qt::Key_Asterisk, true, 106},
    {"pad -", 82, Qt::Key_Minus, true, 109},
    {"pad 7 with Num Lock", 79, Qt::Key_7, true, 103},
    {"pad 7 without Num Lock is Home", 79, Qt::Key_Home, true, 36},
    {"pad 0 with Num Lock", 90, Qt::Key_0, true, 96},
    {"no scan code: digit", 0, Qt::Key_5, false, 53},
    {"no scan code: Shift", 0, Qt::Key_Shift, false, 16},
    {"no scan code: pad digit", 0, Qt::Key_3, true, 99},
    {"no scan code: letter", 0, Qt::Key_M, false, 77},
    {"no scan code: unknown key", 0, Qt::Key_Eacute, false, 0},
    {"unbound position", 250, Qt::Key_unknown, false, 0},
};

// EXPECT lets the loop go on after a mismatch, so one run lists every wrong row.
TEST(KeyTranslation, WindowsCodesByPositionAndLetter) {
  for (const Case& c : kCases) EXPECT_EQ(VirtualKeyCode(c.scan, c.qtKey, c.keypad), c.code) << c.what;
}

}  // namespace
