/*
 * Cuts the text at commas and line breaks and trims blanks round each item until 2048 numbers have
 * parsed or one fails. Text after the last counted item is not looked at.
 */
#include "sound/saa_tones.h"

#include <charconv>
#include <cmath>

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool SaaTonesValid(const std::string& text) {
  int items = 0;
  size_t at = 0;
  while (items < 2048) {
    if (at >= text.size()) return false;
    const size_t end = text.find_first_of(",\r\n", at);
    std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (end != std::string::npos && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    while (!item.empty() && Blank(item.back())) item.pop_back();
    size_t first = 0;
    while (first < item.size() && Blank(item[first])) ++first;
    if (first == item.size()) {
      // A break right after a comma adds nothing, so "1,", a new line and "2" make two items,
      // while "1,,2" fails at the second comma.
      if (end != std::string::npos && text[end] != ',') continue;  // an empty line between items
      return false;
    }
    double value = 0;
    const char* b = item.data() + first;
    const char* e = item.data() + item.size();
    auto [ptr, ec] = std::from_chars(b, e, value);
    // 8000000 / value must exist; "nan" and "inf" parse but are no numbers.
    if (ec != std::errc() || ptr != e || value == 0 || !std::isfinite(value)) return false;
    ++items;
  }
  return true;
}
