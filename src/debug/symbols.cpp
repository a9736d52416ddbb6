/*
 * Keeps names and values in two maps, one for each direction of lookup, and fills them from symbol
 * file text or label lists. Additions go through Set, which keeps both maps in step. Parse
 * collects into a table of its own and replaces the current one only when the whole text was good,
 * while Merge and AddAssemblerLabels add to what is there. The number reader is shared with the
 * expression parser, so files and conditions follow the same notation.
 */
#include "debug/symbols.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// The form of the keys in byName_. The cast matters: toupper is undefined for a negative char.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '?' || c == '@' || c == '$';
}

// A leading digit or "$" is refused because a condition would read such a name as a number.
bool ValidName(std::string_view s) {
  return !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) && s[0] != '$' &&
         std::all_of(s.begin(), s.end(), NameChar);
}

// Splits off the first blank-separated word.
std::string_view Word(std::string_view& s) {
  s = Trim(s);
  // A word also ends before "=", so "LOOP=5" splits into "LOOP", "=" and "5" just as the spaced
  // form does.
  size_t n = 0;
  while (n < s.size() && !std::isspace(static_cast<unsigned char>(s[n])) && s[n] != '=') ++n;
  if (n == 0 && !s.empty()) n = 1;  // a lone "="
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

}  // namespace

std::optional<int64_t> ParseDebugNumber(std::string_view t) {
  int base = 10;
  // The prefixes are tried before the h suffix. The length tests leave a bare "0x", "$" or "h" as
  // it is, to fail as a decimal number.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    base = 16;
  } else if (t.size() > 1 && (t[0] == '$' || t[0] == '#')) {
    t.remove_prefix(1);
    base = 16;
  } else if (t.size() > 1 && (t.back() == 'h' || t.back() == 'H') && std::isdigit(static_cast<unsigned char>(t[0]))) {
    t.remove_suffix(1);
    base = 16;
  }
  if (t.empty()) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  // The digits must fill the whole text, so "12Z" is refused, as is a value too large for int64_t.
  // from_chars accepts a minus sign, hence the test for negative values.
  if (ec != std::errc() || ptr != t.data() + t.size() || v < 0) return std::nullopt;
  return v;
}

void Symbols::Clear() {
  byName_.clear();
  byValue_.clear();
}

void Symbols::Set(const std::string& name, int value) {
  const std::string key = Upper(name);
  // A redefined name must leave its old value first: after LOOP moves from 100 to 200, NameAt(100)
  // must no longer find it.
  if (auto old = byName_.find(key); old != byName_.end()) {
    const auto range = byValue_.equal_range(old->second.value);
    // Several names may share the value, so the one with this key is searched for. The loop must
    // end at the erase, which invalidates `it`.
    for (auto it = range.first; it != range.second; ++it)
      if (Upper(it->second) == key) {
        byValue_.erase(it);
        break;
      }
  }
  byName_[key] = {name, value};
  // emplace puts the name behind those already at this value.
  byValue_.emplace(value, name);
}

std::optional<int> Symbols::Find(std::string_view name) const {
  const auto it = byName_.find(Upper(name));
  if (it == byName_.end()) return std::nullopt;
  return it->second.value;
}

const std::string* Symbols::NameAt(int value) const {
  const auto it = byValue_.find(value);
  return it == byValue_.end() ? nullptr : &it->second;
}

std::string Symbols::Parse(std::string_view text) {
  // An error return leaves the current table untouched.
  Symbols read;
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number in a message matches the file.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (const auto semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
    line = Trim(line);
    if (line.empty()) continue;
    std::string_view rest = line;
    std::string_view first = Word(rest);
    std::optional<int64_t> value;
    std::string_view name;
    if (Upper(first) == "DEFC") {  // DEFC name = value
      name = Word(rest);
      if (Word(rest) == "=") value = ParseDebugNumber(Trim(rest));
    } else if (auto address = ParseDebugNumber(Upper(first) + "H");
               address && first.size() >= 4 && !rest.empty() && Trim(rest).back() == ':') {
      // Our assembler: four (or five) hexadecimal digits, two blanks, the label with its colon.
      name = Trim(rest);
      // "2713  EE:" gives the name EE and the value 0x2713.
      name.remove_suffix(1);
      value = address;
      if (!ValidName(name)) continue;  // a comment line that ends with a colon is recorded as a label too
    } else {  // name[:] EQU value, name = value
      name = first;
      if (!name.empty() && name.back() == ':') name.remove_suffix(1);
      const std::string op = Upper(Word(rest));
      if (op == "EQU" || op == "=") value = ParseDebugNumber(Trim(rest));
    }
    // The limit also keeps the value within int for the cast below.
    if (!value || !ValidName(name) || *value > 0xFFFFF)
      return "line " + std::to_string(number) + " is no symbol definition: " + std::string(line);
    read.Set(std::string(name), static_cast<int>(*value));
  }
  if (read.symbolCount() == 0) return "no symbols in the file";
  *this = std::move(read);
  return {};
}

void Symbols::AddAssemblerLabels(const std::vector<std::string>& labels) {
  for (const std::string& entry : labels) {
    // Eight characters is the shortest entry: four digits, two blanks, a one-letter label and its
    // colon, as in "2713  A:".
    if (entry.size() < 8 || entry.back() != ':') continue;
    const auto value = ParseDebugNumber(Upper(Trim(std::string_view(entry).substr(0, entry.find(' ')))) + "H");
    std::string_view name = Trim(std::string_view(entry).substr(entry.find(' ')));
    name.remove_suffix(1);
    if (value && !name.empty()) Set(std::string(name), static_cast<int>(*value));
  }
}

void Symbols::Merge(const Symbols& other) {
  // Names arrive in alphabetical order of their keys, so those sharing a value are added in that
  // order, not in the order `other` defined them.
  for (const auto& [key, entry] : other.byName_) Set(entry.name, entry.value);
}
