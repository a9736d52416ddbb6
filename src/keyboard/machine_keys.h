#pragma once
// The machine's keys: where each one sits in the keyboard matrix, what is
// engraved on it, which characters it types without and with Shift, and
// where it is drawn on the on-screen keyboard. One table serves the
// on-screen keyboard's legends and the typing of pasted text, so the two
// never disagree about what a key gives.

#include <cstdint>
#include <optional>
#include <span>

struct MachineKey {
  const char* legend;  // UTF-8, as engraved ("A", "Ö", "RETURN")
  uint8_t row, bit;    // its matrix position
  char32_t plain;      // typed without Shift; 0: none
  char32_t shifted;    // typed with Shift; 0: none
  // The key's place on the drawing: line 0 (top) to 4, left edge and width
  // in quarters of a letter key.
  uint8_t line, x, width;
};

// Every key of the machine, in drawing order. The two SHIFT keys share
// one matrix position.
std::span<const MachineKey> MachineKeys();

// The key that carries a matrix position (the first in drawing order), or
// nullptr for a position no key is wired to.
const MachineKey* MachineKeyAt(int row, int bit);

inline constexpr int kShiftRow = 6, kShiftBit = 3;
inline constexpr int kReturnRow = 5, kReturnBit = 4;

// A matrix position with the Shift it needs: how the machine types a
// character.
struct KeyStroke {
  uint8_t row, bit;
  bool shift;
  bool operator==(const KeyStroke&) const = default;
};

// The key that types a Unicode code point; nothing when no key of the
// machine carries it. A line feed is Return.
std::optional<KeyStroke> KeyForCharacter(char32_t ch);
