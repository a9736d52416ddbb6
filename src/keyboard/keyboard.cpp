// Each bound PC key is one position of the machine's keyboard matrix; the
// PC's Shift, Ctrl and Caps Lock are matrix keys of their own, so nothing
// here looks at the PC's shift state. Row 8 is the built-in joystick.

#include "keyboard/keyboard.h"

#include <array>
#include <iterator>

#include "core/staged_machine.h"

namespace {

// clang-format off
constexpr KeyBinding kBindings[] = {
  {53, 0, 0}, {51, 0, 1}, {50, 0, 2}, {192, 0, 3}, {54, 0, 4}, {226, 0, 5}, {49, 0, 6}, {52, 0, 7},
  {36, 1, 0}, {56, 1, 1}, {57, 1, 2}, {189, 1, 3}, {106, 1, 4}, {187, 1, 5}, {219, 1, 6}, {55, 1, 7},
  {84, 2, 0}, {69, 2, 1}, {87, 2, 2}, {191, 2, 3}, {89, 2, 4}, {124, 2, 5}, {81, 2, 6}, {82, 2, 7},
  {118, 3, 0}, {73, 3, 1}, {79, 3, 2}, {48, 3, 3}, {117, 3, 4}, {221, 3, 5}, {80, 3, 6}, {85, 3, 7},
  {71, 4, 0}, {68, 4, 1}, {83, 4, 2},              {72, 4, 4}, {119, 4, 5}, {65, 4, 6}, {70, 4, 7},
  {8, 5, 0}, {75, 5, 1}, {76, 5, 2}, {222, 5, 3}, {13, 5, 4}, {220, 5, 5}, {186, 5, 6}, {74, 5, 7},
  {66, 6, 0}, {67, 6, 1}, {88, 6, 2}, {16, 6, 3}, {78, 6, 4}, {20, 6, 5}, {90, 6, 6}, {86, 6, 7},
  {116, 7, 0}, {188, 7, 1}, {190, 7, 2}, {35, 7, 3}, {17, 7, 4}, {32, 7, 5}, {109, 7, 6}, {77, 7, 7},
  {45, 8, 0}, {38, 8, 1}, {40, 8, 2}, {112, 8, 3},              {39, 8, 5}, {37, 8, 6},
};
// clang-format on
static_assert(std::size(kBindings) == 69);

struct Position {
  uint8_t row, mask;  // mask 0: the code is not bound
};

// Key code -> matrix position, so a key event is one lookup.
constexpr std::array<Position, 256> kByCode = [] {
  std::array<Position, 256> t{};
  for (const KeyBinding& b : kBindings) t[b.code] = {b.row, static_cast<uint8_t>(1 << b.bit)};
  return t;
}();

const Position* Find(int code) {
  if (code < 0 || code >= static_cast<int>(kByCode.size()) || kByCode[code].mask == 0) return nullptr;
  return &kByCode[code];
}

}  // namespace

std::span<const KeyBinding> DefaultBindings() { return kBindings; }

void KeyDown(Machine& m, int code) {
  if (const Position* p = Find(code)) m.keyboard.matrix[p->row] |= p->mask;
}

void KeyUp(Machine& m, int code) {
  if (const Position* p = Find(code)) m.keyboard.matrix[p->row] &= static_cast<uint8_t>(~p->mask);
}

void SaveKeyboardState(const Machine& m, StateWriter& w) { w.Bytes(m.keyboard.matrix); }
void LoadKeyboardState(Machine& m, StateReader& r) { r.Bytes(m.keyboard.matrix); }
void CheckKeyboardState(StagedMachine& s, StateChecker& r) { r.Bytes(s.keyboard.matrix); }

DeviceView KeyboardView(const Machine& m) {
  DeviceView v;
  v.Numbers("matrix", m.keyboard.matrix);
  return v;
}
