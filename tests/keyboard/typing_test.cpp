// Typing text: the chords that reach the keyboard matrix, read back through
// port 0x58 frame by frame, as the machine's keyboard scan would see them.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "hw/ports.h"
#include "keyboard/typing.h"

namespace {

using Chord = std::set<std::pair<int, int>>;  // held (row, bit) positions

class Typing : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  Typist typist;

  Chord Held() {
    Chord held;
    for (int row = 0; row < 9; ++row) {
      m.ports[3] = static_cast<uint8_t>(row);
      const uint8_t lines = PortIn(m, 0x58);
      for (int bit = 0; bit < 8; ++bit)
        if (!(lines & (1 << bit))) held.insert({row, bit});
    }
    return held;
  }

  // Runs frames from `first` until the typist is done, and returns each
  // chord in the order pressed; a chord counts once it has been released,
  // so a doubled letter shows twice only if the keys went up in between.
  std::vector<Chord> Chords(int64_t first, int64_t* firstDown = nullptr) {
    std::vector<Chord> chords;
    Chord current;
    for (int64_t frame = first; frame < first + 10000; ++frame) {
      typist.Frame(m, frame);
      const Chord held = Held();
      if (!held.empty() && current.empty() && chords.empty() && firstDown) *firstDown = frame;
      if (held.empty() && !current.empty()) chords.push_back(current);
      current = held;
      if (typist.Idle() && held.empty()) break;
    }
    return chords;
  }
};

// Matrix positions of the keys in the lines typed below.
const Chord kShift = {{6, 3}};
Chord Key(int row, int bit, bool shift = false) {
  Chord c = {{row, bit}};
  if (shift) c.insert(*kShift.begin());
  return c;
}

TEST_F(Typing, BasicLineArrivesAsItsKeys) {
  EXPECT_EQ(typist.Type("10 Print \"Hello, 42\"\n", 5), 0);
  int64_t firstDown = -1;
  const std::vector<Chord> want = {
      Key(0, 6), Key(3, 3), Key(7, 5),                                     // 1 0 space
      Key(3, 6, true), Key(2, 7), Key(3, 1), Key(6, 4), Key(2, 0),        // Print
      Key(7, 5), Key(0, 2, true),                                          // space "
      Key(4, 4, true), Key(2, 1), Key(5, 2), Key(5, 2), Key(3, 2),        // Hello
      Key(7, 1), Key(7, 5), Key(0, 7), Key(0, 2), Key(0, 2, true),        // , space 4 2 "
      Key(5, 4),                                                           // Return
  };
  EXPECT_EQ(Chords(0, &firstDown), want);
  EXPECT_EQ(firstDown, 5);  // from the end of the frame asked for
}

TEST_F(Typing, SymbolsAndLineEnds) {
  struct Case {
    const char* text;
    std::vector<Chord> chords;
    int skipped;
  };
  const Case cases[] = {
      {"a\r\nb\rc", {Key(4, 6), Key(5, 4), Key(6, 0), Key(5, 4), Key(6, 1)}, 0},
      {"(*-)", {Key(1, 1, true), Key(1, 4), Key(7, 6), Key(1, 2, true)}, 0},
      {"?:=+!%/'", {Key(7, 1, true), Key(7, 2, true), Key(1, 7, true), Key(0, 1, true), Key(0, 7, true),
                    Key(0, 0, true), Key(0, 4, true), Key(0, 6, true)}, 0},
      {"[<]", {Key(3, 4), Key(4, 5), Key(3, 0)}, 0},
      // The machine's own symbol keys, and the companions over them.
      {"A$;#>@^", {Key(4, 6, true), Key(2, 3, true), Key(2, 3), Key(1, 4, true), Key(4, 5, true), Key(2, 5),
                   Key(1, 0)}, 0},
      // The Hungarian letters: small without Shift, capitals with it.
      {"\xC3\xA9\xC5\x91\xC3\x9A\xC3\xAD\xC5\xB0",  // é ő Ú í Ű
       {Key(5, 6), Key(1, 6), Key(3, 5, true), Key(0, 5), Key(5, 5, true)}, 0},
      // No key: skipped and counted; a broken UTF-8 byte is one character.
      {"\tb&\\|\xC3\xA4\xFF", {Key(6, 0)}, 6},
  };
  for (const Case& c : cases) {
    Typist fresh;
    typist = fresh;
    EXPECT_EQ(typist.Type(c.text, 0), c.skipped) << c.text;
    EXPECT_EQ(Chords(0), c.chords) << c.text;
  }
}

TEST_F(Typing, ASecondTextWaitsForTheFirst) {
  typist.Type("ab", 0);
  typist.Type("c", 1);  // asked for while "ab" is still being typed
  EXPECT_EQ(Chords(0), (std::vector<Chord>{Key(4, 6), Key(6, 0), Key(6, 1)}));
}

}  // namespace
