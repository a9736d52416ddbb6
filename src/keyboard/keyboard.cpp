#include "keyboard/keyboard.h"

// Placeholder until the binding table lands.
void KeyDown(Machine&, int) {}
void KeyUp(Machine&, int) {}
