#pragma once
// A key event of the window system turned into the Windows virtual-key code
// that the keyboard binding table is written in.
//
// Letters A-Z follow the user's layout: the unshifted Latin letter the key
// carries (so a QWERTZ layout's Z key gives Z). Every other key is taken
// from its physical position, the X11/evdev native scan code, and gets the
// code a US layout gives at that position; left and right Shift (and Ctrl)
// share one code. Where the platform reports no scan code, the Qt key
// stands in.

#include <cstdint>

// nativeScanCode: QKeyEvent::nativeScanCode() (evdev code + 8 on X11 and
// Wayland; 0 when unknown). qtKey: QKeyEvent::key(). keypad: the event
// carries Qt::KeypadModifier (used only without a scan code).
// Returns 0 for a key that has no code.
int VirtualKeyCode(uint32_t nativeScanCode, int qtKey, bool keypad);
