// The machine's key table: the on-screen keyboard draws it and pasted text
// is typed from it, so it must agree with the PC binding and with itself.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/machine.h"
#include "hw/ports.h"
#include "keyboard/keyboard.h"
#include "keyboard/machine_keys.h"
#include "keyboard/typing.h"

namespace {

TEST(MachineKeys, EveryBoundPositionHasOneKeyAndEveryKeyABoundPosition) {
  std::set<std::pair<int, int>> bound, drawn;
  for (const KeyBinding& b : DefaultBindings()) bound.insert({b.row, b.bit});
  for (const MachineKey& k : MachineKeys()) drawn.insert({k.row, k.bit});
  EXPECT_EQ(drawn, bound);
}

TEST(MachineKeys, NoCharacterOnTwoKeysAndNoKeysOverlapOnTheDrawing) {
  std::map<char32_t, std::string> seen;
  for (const MachineKey& k : MachineKeys())
    for (char32_t ch : {k.plain, k.shifted})
      if (ch && ch != U' ') {
        EXPECT_FALSE(seen.count(ch)) << k.legend << " and " << seen[ch] << " both type U+" << std::hex << +ch;
        seen[ch] = k.legend;
      }
  const auto keys = MachineKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j) {
      const MachineKey &a = keys[i], &b = keys[j];
      if (a.line != b.line) continue;
      EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x) << a.legend << " overlaps " << b.legend;
    }
}

// A BASIC listing with the characters a PC keyboard would need AltGr for,
// typed and read back row by row through port 0x58 as the machine scans it.
TEST(MachineKeys, PastedListingWithDollarAndSemicolonReadsBackThroughThePort) {
  auto owned = std::make_unique<Machine>();
  Machine& m = *owned;
  Typist typist;
  const std::string listing = "10 A$=\"x\";B$\n";
  ASSERT_EQ(typist.Type(listing, 0), 0);
  std::string typed;
  std::set<std::pair<int, int>> before;
  for (int64_t frame = 0; frame < 2000 && !(typist.Idle() && before.empty()); ++frame) {
    typist.Frame(m, frame);
    std::set<std::pair<int, int>> held;
    for (int row = 0; row < 9; ++row) {
      m.ports[3] = static_cast<uint8_t>(row);
      const uint8_t lines = PortIn(m, 0x58);
      for (int bit = 0; bit < 8; ++bit)
        if (!(lines & (1 << bit))) held.insert({row, bit});
    }
    // A chord ends when its keys go up: turn it back into its character.
    if (held.empty() && !before.empty()) {
      const bool shift = before.erase({kShiftRow, kShiftBit});
      ASSERT_EQ(before.size(), 1u);
      const MachineKey* key = MachineKeyAt(before.begin()->first, before.begin()->second);
      ASSERT_NE(key, nullptr);
      const char32_t ch = shift ? key->shifted : key->plain;
      typed += ch == U'\n' ? '\n' : static_cast<char>(ch);
    }
    before = held;
  }
  EXPECT_EQ(typed, "10 A$=\"x\";B$\n");
}

}  // namespace
