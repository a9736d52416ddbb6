#pragma once
// The monitor's register, flag and interrupt boxes as rows of data. Each row
// names the box, says how its value is shown and how far entry clamps it,
// and reaches the field through a getter and a setter, so that entry,
// clamping and redraw are written once for all thirty-nine boxes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/cpu_state.h"

enum class RegShow : uint8_t { Hex2, Hex4, Dec };

struct RegRow {
  const char* name;  // the box's label, also its object name
  RegShow show;
  int max;           // entry clamps to 0..max
  int (*get)(const Cpu&);
  void (*set)(Cpu&, int);
  bool enabled;      // the Y and X flag boxes are shown but cannot be typed into
};

inline constexpr int kRegRowCount = 39;
extern const std::array<RegRow, kRegRowCount> kRegRows;

// Row index by box name, -1 when there is none.
int RegRowIndex(std::string_view name);

// A hexadecimal number (upper or lower case, surrounding blanks ignored);
// nothing when the text is empty or holds any other character. Large values
// saturate at INT32_MAX instead of wrapping.
std::optional<int64_t> ParseHex(std::string_view text);
std::optional<int64_t> ParseDec(std::string_view text);

// What Enter in a register box reads: the hexadecimal value, 0 for a text
// that is not one.
inline int64_t ParseHexEntry(std::string_view text) { return ParseHex(text).value_or(0); }

// The text a box shows for its field, normalised (two or four upper-case
// hexadecimal digits, or decimal).
std::string ShowReg(const RegRow& row, const Cpu& c);

// Enter in the row's box: parse, clamp to the row's range, store.
void EnterReg(const RegRow& row, Cpu& c, std::string_view text);
