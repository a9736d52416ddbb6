// Which key types which character follows the machine's Hungarian keyboard
// as the binding table places it: letters and digits on their own keys,
// Shift for capitals and for the symbols the Hungarian layout puts over the
// digits, comma and full stop with ? and : over them, and the machine keys
// that sit on other PC keys ([ ] < on F6 F7 F8, * and - on the numeric pad).
// Characters whose machine key is not certain are skipped rather than
// guessed, so a paste never types a wrong character.

#include "keyboard/typing.h"

#include <algorithm>

#include "keyboard/keyboard.h"

namespace {

constexpr int kShift = 16, kReturn = 13;

struct CharKey {
  char32_t ch;
  KeyStroke key;
};

// clang-format off
constexpr CharKey kSymbols[] = {
  {U' ', {32, false}},   {U'\n', {kReturn, false}},
  {U'\'', {'1', true}},  {U'"', {'2', true}},  {U'+', {'3', true}},  {U'!', {'4', true}},
  {U'%', {'5', true}},   {U'/', {'6', true}},  {U'=', {'7', true}},  {U'(', {'8', true}},
  {U')', {'9', true}},
  {U',', {188, false}},  {U'?', {188, true}},  {U'.', {190, false}}, {U':', {190, true}},
  {U'*', {106, false}},  {U'-', {109, false}},
  {U'[', {117, false}},  {U']', {118, false}}, {U'<', {119, false}},
};
// clang-format on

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

std::optional<KeyStroke> KeyForCharacter(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return KeyStroke{static_cast<int>(ch - U'a' + 'A'), false};
  if (ch >= U'A' && ch <= U'Z') return KeyStroke{static_cast<int>(ch), true};
  if (ch >= U'0' && ch <= U'9') return KeyStroke{static_cast<int>(ch), false};
  for (const CharKey& c : kSymbols)
    if (c.ch == ch) return c.key;
  return std::nullopt;
}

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
    if (key->shift) events_.push_back({t, kShift, true});
    events_.push_back({t, key->code, true});
    events_.push_back({t + kTypeHoldFrames, key->code, false});
    if (key->shift) events_.push_back({t + kTypeHoldFrames, kShift, false});
    t += kTypeHoldFrames + (key->code == kReturn ? kTypeLineGapFrames : kTypeGapFrames);
  }
  end_ = t;
  return skipped;
}

void Typist::Frame(Machine& m, int64_t frame) {
  while (!events_.empty() && events_.front().frame <= frame) {
    const Event& e = events_.front();
    e.down ? KeyDown(m, e.code) : KeyUp(m, e.code);
    events_.pop_front();
  }
}
