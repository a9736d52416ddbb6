#include "ui/key_translation.h"

#include <Qt>

namespace {

// Windows virtual-key codes by US-layout position, indexed by the X11
// native scan code (evdev code + 8). 0: no code. Letters appear here too,
// for layouts whose keys carry no Latin letter (Cyrillic, Greek).
struct Position {
  uint8_t code;        // with Num Lock off, or any key off the numeric pad
  uint8_t digitCode;   // a numeric-pad key with Num Lock on; 0 when the same
};

constexpr int kTableSize = 256;

constexpr auto MakeTable() {
  struct Table {
    Position at[kTableSize]{};
  } t{};
  auto set = [&](int scan, int code, int digitCode = 0) {
    t.at[scan] = {static_cast<uint8_t>(code), static_cast<uint8_t>(digitCode)};
  };
  set(9, 27);                                   // Escape
  const char digits[] = "1234567890";
  for (int i = 0; i < 10; ++i) set(10 + i, digits[i]);
  set(20, 189); set(21, 187); set(22, 8); set(23, 9);  // - = Backspace Tab
  const char row1[] = "QWERTYUIOP";
  for (int i = 0; i < 10; ++i) set(24 + i, row1[i]);
  set(34, 219); set(35, 221); set(36, 13); set(37, 17);  // [ ] Enter LCtrl
  const char row2[] = "ASDFGHJKL";
  for (int i = 0; i < 9; ++i) set(38 + i, row2[i]);
  set(47, 186); set(48, 222); set(49, 192); set(50, 16); set(51, 220);  // ; ' ` LShift backslash
  const char row3[] = "ZXCVBNM";
  for (int i = 0; i < 7; ++i) set(52 + i, row3[i]);
  set(59, 188); set(60, 190); set(61, 191); set(62, 16);  // , . / RShift
  set(63, 106); set(64, 18); set(65, 32); set(66, 20);    // pad * LAlt Space CapsLock
  for (int i = 0; i < 10; ++i) set(67 + i, 112 + i);       // F1..F10
  set(77, 144); set(78, 145);                              // NumLock ScrollLock
  // The numeric pad: navigation codes with Num Lock off, VK_NUMPADn with it on.
  set(79, 36, 103); set(80, 38, 104); set(81, 33, 105); set(82, 109);
  set(83, 37, 100); set(84, 12, 101); set(85, 39, 102); set(86, 107);
  set(87, 35, 97); set(88, 40, 98); set(89, 34, 99); set(90, 45, 96); set(91, 46, 110);
  set(94, 226);                                            // the key beside left Shift
  set(95, 122); set(96, 123);                              // F11 F12
  set(104, 13); set(105, 17); set(106, 111); set(107, 44); set(108, 18);  // pad Enter, RCtrl, pad /, Print, RAlt
  set(110, 36); set(111, 38); set(112, 33); set(113, 37); set(114, 39);   // Home Up PgUp Left Right
  set(115, 35); set(116, 40); set(117, 34); set(118, 45); set(119, 46);   // End Down PgDn Insert Delete
  set(127, 19); set(133, 91); set(134, 92); set(135, 93);                 // Pause, Windows keys, Menu
  for (int i = 0; i < 12; ++i) set(191 + i, 124 + i);      // F13..F24
  return t;
}

constexpr auto kPositions = MakeTable();

// For platforms that report no scan code: the Qt key of the non-letter keys.
struct QtKeyCode {
  int qtKey;
  int code;
};
constexpr QtKeyCode kQtKeys[] = {
    {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},
    {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},    {Qt::Key_Home, 36},      {Qt::Key_End, 35},
    {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},   {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},
    {Qt::Key_Left, 37},      {Qt::Key_Up, 38},       {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
    {Qt::Key_Minus, 189},    {Qt::Key_Equal, 187},   {Qt::Key_Plus, 187},     {Qt::Key_Comma, 188},
    {Qt::Key_Period, 190},   {Qt::Key_Slash, 191},   {Qt::Key_Semicolon, 186}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BracketRight, 221},
    {Qt::Key_Backslash, 220}, {Qt::Key_Asterisk, 106},
};

bool IsLatinLetter(int qtKey) { return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z; }

// The numeric pad's Num Lock forms: digits and the decimal point.
bool IsNumLockForm(int qtKey) {
  return (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma;
}

}  // namespace

int VirtualKeyCode(uint32_t nativeScanCode, int qtKey, bool keypad) {
  if (IsLatinLetter(qtKey)) return qtKey;  // the Windows codes of A-Z are their ASCII values
  if (nativeScanCode > 0 && nativeScanCode < kTableSize) {
    // A letter position whose key carries no Latin letter here (another
    // script, or AltGr held) keeps its US letter.
    const Position& p = kPositions.at[nativeScanCode];
    return p.digitCode && IsNumLockForm(qtKey) ? p.digitCode : p.code;
  }
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    if (qtKey == Qt::Key_Minus) return 109;
    if (qtKey == Qt::Key_Plus) return 107;
    if (qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma) return 110;
    if (qtKey == Qt::Key_Slash) return 111;
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  for (const QtKeyCode& k : kQtKeys)
    if (k.qtKey == qtKey) return k.code;
  return 0;
}
