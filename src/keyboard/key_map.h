#pragma once
// Which PC key presses which machine key: a table of Windows virtual-key
// codes to matrix positions. The default is the binding of the Hungarian PC
// layout's positions; the US preset moves the machine keys whose character
// a US keyboard engraves on another key there (- ; [ ]), and the
// machine's accented letters they pushed out onto the keys set free. A
// user map is a small text file, one "KEY ROW BIT" line per PC key.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"
#include "keyboard/keyboard.h"

class KeyMap {
 public:
  KeyMap();  // the default binding
  explicit KeyMap(std::span<const KeyBinding> bindings);

  static KeyMap Us();
  bool operator==(const KeyMap&) const = default;

  // A key event: sets or clears the bound position. With joystickKeysOff
  // (a gamepad drives the joystick), keys bound to the joystick's lines do
  // not press them; their release still clears, so nothing stays held.
  void Key(Machine& m, int code, bool down, bool joystickKeysOff = false) const;

  std::optional<KeyBinding> Find(int code) const;
  std::vector<KeyBinding> Bindings() const;  // by rising code
  // A code outside 0..255, a row outside 0..8 or a bit outside 0..7 is ignored.
  void Bind(int code, int row, int bit);
  void Unbind(int code);

  // The file form, with a comment line on top; Parse reads it back, or
  // says what is wrong ("line 3: unknown key F99").
  std::string Text() const;
  static std::optional<KeyMap> Parse(std::string_view text, std::string& error);

 private:
  struct Slot {
    uint8_t row = 0, bit = 0;
    bool bound = false;
    bool operator==(const Slot&) const = default;
  };
  std::array<Slot, 256> slots_{};
};

// The names of PC keys in a map file: letters, digits, F1..F24, names such
// as Return, Shift, Home, Pad*, and the punctuation keys by the character a
// US keyboard engraves on them (` - = [ ] ; ' \ , . /, and <> for the key
// beside the left Shift). Codes without a name are written VKnnn.
std::string KeyName(int code);
std::optional<int> KeyCodeNamed(std::string_view name);
