// Key maps: the presets, a user map file read and applied, and the rule
// that keys bound to the joystick stay out while a gamepad drives it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/machine.h"
#include "hw/ports.h"
#include "keyboard/joystick.h"
#include "keyboard/key_map.h"

namespace {

class Maps : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  uint8_t Row(int row) {
    m.ports[3] = static_cast<uint8_t>(row);
    return PortIn(m, 0x58);
  }
};

TEST_F(Maps, PresetsPlaceTheKeysTheirKeyboardsEngrave) {
  struct Case {
    const char* preset;
    int code, row, bit;
  };
  const Case cases[] = {
      {"hungarian", '0', 3, 3}, {"hungarian", 192, 0, 3}, {"hungarian", 189, 1, 3}, {"hungarian", 'A', 4, 6},
      {"us", '0', 3, 3},        {"us", 192, 0, 3},        {"us", 189, 7, 6},        {"us", 109, 1, 3},
      {"us", 186, 2, 3},        {"us", 191, 5, 6},        {"us", 219, 3, 4},        {"us", 117, 1, 6},
      {"us", 'A', 4, 6},
  };
  for (const Case& c : cases) {
    const KeyMap map = std::string(c.preset) == "us" ? KeyMap::Us() : KeyMap();
    const auto b = map.Find(c.code);
    ASSERT_TRUE(b) << c.preset << " " << c.code;
    EXPECT_EQ(b->row, c.row) << c.preset << " " << KeyName(c.code);
    EXPECT_EQ(b->bit, c.bit) << c.preset << " " << KeyName(c.code);
  }
  // The US preset reaches every key the default reaches.
  std::set<std::pair<int, int>> hu, us;
  for (const KeyBinding& b : KeyMap().Bindings()) hu.insert({b.row, b.bit});
  for (const KeyBinding& b : KeyMap::Us().Bindings()) us.insert({b.row, b.bit});
  EXPECT_EQ(us, hu);
}

TEST_F(Maps, UserMapFileIsReadAndApplied) {
  std::string error;
  const auto map = KeyMap::Parse("# my keys\r\nF2 7 0\n  Pad0 8 3 \n\nSpace 7 5\n", error);
  ASSERT_TRUE(map) << error;
  map->Key(m, 113, true);  // F2: the machine's ALT
  map->Key(m, 96, true);   // Pad0: FIRE
  EXPECT_EQ(Row(7), 0xFE);
  EXPECT_EQ(Row(8), 0xF7);
  map->Key(m, 'A', true);  // not in the file: not bound
  EXPECT_EQ(Row(4), 0xFF);
  map->Key(m, 113, false);
  EXPECT_EQ(Row(7), 0xFF);
  // The file form reads back as the same map.
  const auto again = KeyMap::Parse(KeyMap::Us().Text(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, KeyMap::Us());
}

TEST_F(Maps, BadLinesAreNamed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"A 4 6\nF99 1 1\n", "line 2: unknown key F99"}, {"A 9 0\n", "line 1: row 9 is not 0 to 8"},
      {"A 4 8\n", "line 1: bit 8 is not 0 to 7"},      {"A 4\n", "line 1: needs KEY ROW BIT"},
      {"A 4 6 1\n", "line 1: more than KEY ROW BIT"},  {"A x 6\n", "line 1: row x is not 0 to 8"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(KeyMap::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(Maps, KeyNamesRoundTrip) {
  for (int code = 1; code < 256; ++code) EXPECT_EQ(KeyCodeNamed(KeyName(code)), code) << KeyName(code);
}

// While a gamepad drives the joystick the cursor keys and F1 press nothing
// there; Insert, also on row 8, is no joystick line and still works. A
// release always clears, so a key held when the pad came stays no longer.
TEST_F(Maps, JoystickKeysStayOutWhileAPadDrives) {
  const KeyMap map;
  map.Key(m, 38, true);  // Up, held before the pad came
  for (int code : {37, 39, 40, 112}) map.Key(m, code, true, true);
  EXPECT_EQ(Row(8), 0xFD);
  map.Key(m, 45, true, true);  // Insert
  EXPECT_EQ(Row(8), 0xFC);
  map.Key(m, 38, false, true);
  map.Key(m, 45, false, true);
  EXPECT_EQ(Row(8), 0xFF);
  JoySet(m, JoyLine::Fire, true);
  JoySet(m, JoyLine::Left, true);
  EXPECT_EQ(Row(8), 0xB7);
}

}  // namespace
