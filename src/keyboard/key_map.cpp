/*
 * Holds an editable table from PC key code to keyboard matrix position and converts it to text and
 * back. Bind and Unbind change the slots; Key and Bindings read them through Find, so an unbound
 * or out-of-range code does nothing. Text writes the names KeyName gives, and Parse looks them up
 * with KeyCodeNamed, which searches KeyName's own results, so both directions share one naming
 * rule.
 */
#include "keyboard/key_map.h"

#include <charconv>
#include <iterator>
#include <sstream>

#include "keyboard/joystick.h"

namespace {

struct NamedKey {
  int code;
  // Must contain no space, since Parse splits a line at whitespace.
  const char* name;
};

// clang-format off
constexpr NamedKey kNames[] = {
  {8, "Backspace"}, {9, "Tab"}, {12, "Clear"}, {13, "Return"}, {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"},
  {19, "Pause"}, {20, "CapsLock"}, {27, "Escape"}, {32, "Space"}, {33, "PageUp"}, {34, "PageDown"},
  {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {44, "Print"},
  {45, "Insert"}, {46, "Delete"}, {91, "Super"}, {92, "SuperRight"}, {93, "Menu"},
  {106, "Pad*"}, {107, "Pad+"}, {109, "Pad-"}, {110, "Pad."}, {111, "Pad/"}, {144, "NumLock"},
  {145, "ScrollLock"}, {186, ";"}, {187, "="}, {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "`"},
  {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"}, {226, "<>"},
};
// clang-format on

// What the US preset changes against the default: each machine key whose
// character a US keyboard has unshifted on another key moves there, and
// the key that held it before takes the accented letter that was pushed out.
constexpr KeyBinding kUsChanges[] = {
    {189, 7, 6}, {109, 1, 3},  // - on the US -, Ü on Pad-
    {186, 2, 3}, {191, 5, 6},  // ; on the US ;, É on /
    {219, 3, 4}, {117, 1, 6},  // [ on the US [, Ő on F6
    {221, 3, 0}, {118, 3, 5},  // ] on the US ], Ú on F7
};

constexpr int kRows = 9;

}  // namespace

std::string KeyName(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  for (const NamedKey& k : kNames)
    if (k.code == code) return k.name;
  // A prefix and a number (appended, not concatenated: GCC 12 warns falsely at -O3).
  std::string name = code >= 112 && code <= 135 ? "F" : code >= 96 && code <= 105 ? "Pad" : "VK";
  // F keys count from 112 and Pad digits from 96: 117 gives F6, 105 gives Pad9, and 200, which has
  // no name, gives VK200.
  name.append(std::to_string(code >= 112 && code <= 135 ? code - 111 : code >= 96 && code <= 105 ? code - 96 : code));
  return name;
}

std::optional<int> KeyCodeNamed(std::string_view name) {
  // Only the exact spelling KeyName produces matches, case included: VK65 is unknown because 65 is
  // named A.
  for (int code = 1; code < 256; ++code)
    if (KeyName(code) == name) return code;
  return std::nullopt;
}

KeyMap::KeyMap() : KeyMap(DefaultBindings()) {}

KeyMap::KeyMap(std::span<const KeyBinding> bindings) {
  for (const KeyBinding& b : bindings) Bind(b.code, b.row, b.bit);
}

KeyMap KeyMap::Us() {
  KeyMap map;
  // Bind leaves other codes on the same position alone, so the changes come in pairs: 189 takes
  // row 7 bit 6 from 109, and 109 moves to row 1 bit 3, where 189 was.
  for (const KeyBinding& b : kUsChanges) map.Bind(b.code, b.row, b.bit);
  return map;
}

void KeyMap::Key(Machine& m, int code, bool down, bool joystickKeysOff) const {
  const std::optional<KeyBinding> b = Find(code);
  if (!b) return;
  if (down && joystickKeysOff && IsJoyPosition(b->row, b->bit)) return;
  MatrixSet(m, b->row, b->bit, down);
}

std::optional<KeyBinding> KeyMap::Find(int code) const {
  if (code < 0 || code >= static_cast<int>(slots_.size()) || !slots_[code].bound) return std::nullopt;
  return KeyBinding{code, slots_[code].row, slots_[code].bit};
}

std::vector<KeyBinding> KeyMap::Bindings() const {
  std::vector<KeyBinding> out;
  for (int code = 0; code < static_cast<int>(slots_.size()); ++code)
    if (const auto b = Find(code)) out.push_back(*b);
  return out;
}

void KeyMap::Bind(int code, int row, int bit) {
  // MatrixSet indexes the matrix by row and shifts by bit without a check, so no slot may hold a
  // position out of range.
  if (code < 0 || code >= static_cast<int>(slots_.size()) || row < 0 || row >= kRows || bit < 0 || bit > 7) return;
  slots_[code] = {static_cast<uint8_t>(row), static_cast<uint8_t>(bit), true};
}

void KeyMap::Unbind(int code) {
  // The whole slot is reset, not just the bound flag, so the map compares equal to one where the
  // code was never bound.
  if (code >= 0 && code < static_cast<int>(slots_.size())) slots_[code] = {};
}

std::string KeyMap::Text() const {
  std::string out = "# KAVRILON2 key map: PC key, machine keyboard row (0-8), bit (0-7)\n";
  for (const KeyBinding& b : Bindings())
    out += KeyName(b.code) + " " + std::to_string(b.row) + " " + std::to_string(b.bit) + "\n";
  return out;
}

std::optional<KeyMap> KeyMap::Parse(std::string_view text, std::string& error) {
  // The empty span keeps the default binding out: the text is the whole map, and a key it does not
  // mention stays unbound.
  KeyMap map{std::span<const KeyBinding>{}};
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string key, row, bit, extra;
    // Blank and comment lines are skipped but still counted, so the number in an error matches the
    // file.
    if (!(fields >> key) || key[0] == '#') continue;
    const auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return std::nullopt;
    };
    const std::optional<int> code = KeyCodeNamed(key);
    if (!code) return fail("unknown key " + key);
    const auto number_in = [](const std::string& s, int max, int& v) {
      // The whole field must be a number: 7x stops before the end, an overflow sets ec, and -1
      // parses but fails the range test.
      const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      return ec == std::errc() && end == s.data() + s.size() && v >= 0 && v <= max;
    };
    int r = 0, b = 0;
    if (!(fields >> row >> bit)) return fail("needs KEY ROW BIT");
    if (fields >> extra) return fail("more than KEY ROW BIT");
    if (!number_in(row, kRows - 1, r)) return fail("row " + row + " is not 0 to 8");
    if (!number_in(bit, 7, b)) return fail("bit " + bit + " is not 0 to 7");
    // A key listed twice keeps the position of its last line.
    map.Bind(*code, r, b);
  }
  return map;
}
