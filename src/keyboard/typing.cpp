// Which key types which character is the machine's key table
// (keyboard/machine_keys); a character no key carries is skipped rather
// than guessed, so a paste never types a wrong character.

#include "keyboard/typing.h"

#include <algorithm>

#include "keyboard/keyboard.h"

namespace {

// One code point from UTF-8 at `i`, advancing `i`; nothing for a malformed
// sequence (then `i` moves one byte on).
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  const int extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b0;
  }
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return std::nullopt;
  }
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

int Typist::Type(std::string_view utf8, int64_t start) {
  int64_t t = std::max(start, end_);
  int skipped = 0;
  for (size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> ch = NextCodePoint(utf8, i);
    if (ch == U'\r') {
      if (i < utf8.size() && utf8[i] == '\n') continue;  // CR LF: the LF types the Return
      ch = U'\n';
    }
    const std::optional<KeyStroke> key = ch ? KeyForCharacter(*ch) : std::nullopt;
    if (!key) {
      ++skipped;
      continue;
    }
    // Shift goes down and up with the key: the machine reads both in one scan.
    if (key->shift) events_.push_back({t, kShiftRow, kShiftBit, true});
    events_.push_back({t, key->row, key->bit, true});
    events_.push_back({t + kTypeHoldFrames, key->row, key->bit, false});
    if (key->shift) events_.push_back({t + kTypeHoldFrames, kShiftRow, kShiftBit, false});
    const bool isReturn = key->row == kReturnRow && key->bit == kReturnBit;
    t += kTypeHoldFrames + (isReturn ? kTypeLineGapFrames : kTypeGapFrames);
  }
  end_ = t;
  return skipped;
}

void Typist::Frame(Machine& m, int64_t frame) {
  while (!events_.empty() && events_.front().frame <= frame) {
    const Event& e = events_.front();
    MatrixSet(m, e.row, e.bit, e.down);
    events_.pop_front();
  }
}
