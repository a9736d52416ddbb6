// The PC keys on the machine's keyboard matrix, read back through port 0x58.

#include <gtest/gtest.h>

#include <memory>

#include "core/machine.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "keyboard/keyboard.h"

namespace {

// PC key codes, as KeyDown and KeyUp take them.
enum : int { kShift = 16, kA = 65, kUp = 38, kDown = 40 };

class Keys : public ::testing::Test {
 protected:
  // Declared before m, which is bound to the object it owns.
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  // Selects a matrix row through port 3 and reads it back inverted: a held key is a 0 bit, an idle
  // row is 0xFF.
  uint8_t Row(int row) {
    m.ports[3] = static_cast<uint8_t>(row);
    return PortIn(m, 0x58);
  }
};

TEST_F(Keys, ShiftAndAOnTheirOwnRows) {
  KeyDown(m, kShift);
  KeyDown(m, kA);
  EXPECT_EQ(Row(4), 0xBF);
  EXPECT_EQ(Row(6), 0xF7);
  KeyUp(m, kA);
  EXPECT_EQ(Row(4), 0xFF);
  EXPECT_EQ(Row(6), 0xF7);
  // Presses are not counted: after two of them a single release must free the key.
  KeyDown(m, kShift);  // auto-repeat sets the bit again
  KeyUp(m, kShift);
  EXPECT_EQ(Row(6), 0xFF);
}

TEST_F(Keys, JoystickUpAndDown) {
  // Up is bit 1 and Down bit 2 of row 8, so both together give 0xFF - 2 - 4 = 0xF9.
  KeyDown(m, kUp);
  KeyDown(m, kDown);
  EXPECT_EQ(Row(8), 0xF9);
  EXPECT_EQ(Row(0x18), 0xF9);  // only the low four bits pick the row
}

TEST_F(Keys, UnboundCodesAreIgnored) {
  // The list includes codes outside 0 to 255, which must be ignored as well. Each code ends
  // pressed, so a wrongly bound one would still show in the rows below.
  for (int code : {96, 97, 100, 105, 113, 114, 115, 0, 255, -1, 256, 100000}) {
    KeyDown(m, code);
    KeyUp(m, code);
    KeyDown(m, code);
  }
  for (int row = 0; row < 16; ++row) EXPECT_EQ(Row(row), 0xFF) << row;
}

// Every bound key down at once fills each row except its three free places.
TEST_F(Keys, SixtyNineKeysFillTheMatrix) {
  for (int code = 0; code < 256; ++code) KeyDown(m, code);
  // The free places are bit 3 of row 4 (0x08) and bits 4 and 7 of row 8 (0x90). Nine rows of eight
  // less these three make 69.
  const uint8_t expected[16] = {0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x90,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int held = 0;
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(Row(row), expected[row]) << row;
    held += __builtin_popcount(m.keyboard.matrix[row]);
  }
  EXPECT_EQ(held, 69);
  for (int code = 0; code < 256; ++code) KeyUp(m, code);
  for (int row = 0; row < 16; ++row) EXPECT_EQ(Row(row), 0xFF) << row;
}

TEST_F(Keys, SomeBindings) {
  struct Case { int code, row; uint8_t bit; } cases[] = {
      {53, 0, 0}, {226, 0, 5}, {36, 1, 0}, {106, 1, 4}, {124, 2, 5}, {48, 3, 3}, {119, 4, 5},
      {8, 5, 0}, {13, 5, 4}, {20, 6, 5}, {35, 7, 3}, {17, 7, 4}, {32, 7, 5}, {109, 7, 6},
      {45, 8, 0}, {112, 8, 3}, {39, 8, 5}, {37, 8, 6},
  };
  for (const Case& c : cases) {
    KeyDown(m, c.code);
    // Comparing the whole row also proves that no other bit in it moved: code 13 on row 5, bit 4
    // must read 0xEF.
    EXPECT_EQ(Row(c.row), 255 - (1 << c.bit)) << c.code;
    KeyUp(m, c.code);
  }
}

TEST_F(Keys, HardwareResetReleasesHeldKeys) {
  // Lets the reset run without any ROM files.
  m.options.noRom = true;
  KeyDown(m, kA);
  HardwareReset(m);
  EXPECT_EQ(Row(4), 0xFF);
}

}  // namespace
