// The assembler knows the instruction set only through its table: a line
// is looked up as a whole template, and when that fails its first number
// is cut out and the rest looked up again, the found line's kind saying
// how the number is encoded. Labels are found in pass 1 and resolved in
// pass 2; both passes size every line alike, so the addresses agree.

#include "debug/assembler.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "debug/disasm.h"
#include "hw/memory.h"
#include "hw/ports.h"

namespace {

constexpr int kAssemblyPaging = 0x70;
constexpr size_t kLabelChars = 40;

bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// The decimal number at the start of `text` (blanks and a sign allowed
// before it); no digits give 0. Nothing when it does not fit 32 bits.
std::optional<int64_t> LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return std::nullopt;
  }
  return negative ? -value : value;
}

struct TableLine {
  std::string key;  // "", or prefix and opcode digits
  char kind;        // ' ', 'n', 'm', 'e', 'd', 'x', 'y'
};

// The table line whose whole template is `t`: the first line that ends in
// two blanks and `t` (the template stands after the blanks of the key and
// kind columns). Every ending of every line that starts after two blanks is
// indexed once, the first line's kept, so a lookup is one hash probe with
// the very result a search of the table text from its start would give.
std::optional<TableLine> Find(const std::string& t) {
  static const std::unordered_map<std::string_view, size_t> kEndings = [] {
    std::unordered_map<std::string_view, size_t> endings;
    const std::string_view table = AssemblerTable();
    for (size_t start = 0; start < table.size();) {
      const size_t end = table.find("\r\n", start);
      if (end == std::string_view::npos) break;  // a last line without its line end is never found
      const std::string_view line = table.substr(start, end - start);
      for (size_t at = line.find("  "); at != std::string_view::npos; at = line.find("  ", at + 1))
        endings.emplace(line.substr(at + 2), start);
      start = table.find('\n', end) + 1;
    }
    return endings;
  }();
  const auto found = kEndings.find(t);
  if (found == kEndings.end()) return std::nullopt;
  const std::string_view table = AssemblerTable();
  const size_t start = found->second;
  std::string key(table.substr(start + 1, 6));
  key.erase(key.find_last_not_of(' ') + 1);
  return TableLine{key, table[start + 8]};
}

int HexByte(const std::string& key, size_t index) { return std::stoi(key.substr(index * 2, 2), nullptr, 16); }

}  // namespace

std::string Strim(const std::string& line) {
  // Upper case with every run of blanks made one; the ends trimmed below.
  std::string single;
  for (char c : line)
    if (c != ' ' || (!single.empty() && single.back() != ' '))
      single += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!single.empty() && single.back() == ' ') single.pop_back();
  // A single blank now stands between two other characters: drop it beside a comma.
  std::string s;
  for (size_t i = 0; i < single.size(); ++i)
    if (single[i] != ' ' || (single[i - 1] != ',' && single[i + 1] != ',')) s += single[i];
  return s;
}

std::string Assembler::cimh(const std::string& name) const {
  // Only 40 characters of an entry are compared: a name of 40 with its colon never matches.
  const std::string wanted = name + ":";
  if (wanted.size() > kLabelChars) return {};
  const auto found = labelIndex_.find(wanted);
  return found == labelIndex_.end() ? std::string() : found->second;
}

void Assembler::AddLabel(const std::string& line) {
  labels_.push_back(Hex4(location_) + "  " + line);
  // A reference is compared with the 40 characters from the entry's
  // seventh on (behind a five-digit address they start one early and never
  // match); a later definition replaces an earlier one.
  const std::string& entry = labels_.back();
  labelIndex_[entry.substr(6, kLabelChars)] = entry.substr(0, 4);
}

void Assembler::Put(int offset, int byte) {
  int address = (location_ + offset) & 0xFFFF;
  MemWrite(m_, address, static_cast<uint8_t>(byte));
}

int Assembler::SizeLine(const std::string& line) { return Line(line, false); }
int Assembler::AssembleLine(const std::string& line) { return Line(line, true); }

int Assembler::Line(const std::string& l, bool write) {
  if (l.empty()) return 0;
  if (l.back() == ':') {
    if (!write) AddLabel(l);
    return 0;
  }
  if (StartsWith(l, "ORG ")) {
    auto n = LeadingNumber(std::string_view(l).substr(4));
    // An origin past the address space would give labels five digits.
    if (!n || std::llabs(*n) > 0xFFFF) return -1;
    location_ = static_cast<int>(std::llabs(*n));
    return 0;
  }
  if (l[0] == '\'') return 0;
  if (l[0] == '*') {
    // Only the four trap directives: any other would count 2 bytes in pass 1
    // and none in pass 2, and every later label would be 2 bytes off.
    static const std::pair<const char*, int> kTraps[] = {{"*INT", 0xF0}, {"*NMI", 0xF1}, {"*RESET", 0xF2}, {"*BREAK", 0xF3}};
    for (const auto& [name, code] : kTraps)
      if (l == name) {
        if (write) {
          Put(0, 0xFD);
          Put(1, code);
        }
        location_ += 2;
        return 0;
      }
    return -1;
  }
  return Instruction(l, write);
}

int Assembler::Instruction(std::string l, bool write) {
  if (auto exact = Find(l)) {
    if (exact->kind != ' ') return -1;  // the operand is missing
    const int size = static_cast<int>(exact->key.size() / 2);
    if (write)
      for (int i = 0; i < size; ++i) Put(i, HexByte(exact->key, i));
    return size;
  }
  for (;;) {
    int64_t v = 0;
    if (l.find('@') == std::string::npos) {
      const size_t from = (StartsWith(l, "BIT ") || StartsWith(l, "SET ") || StartsWith(l, "RES ")) ? 5 : 3;
      const auto first = l.find_first_of("0123456789%", from);
      if (first != std::string::npos) {
        auto last = l.find_first_not_of("0123456789%", first);
        if (last == std::string::npos) last = l.size();
        auto n = LeadingNumber(std::string_view(l).substr(first, last - first));
        if (!n) return -1;
        v = *n;
        l.erase(first, last - first);
      }
    }
    if (auto found = Find(l)) {
      const TableLine& t = *found;
      const int k = static_cast<int>(t.key.size() / 2) - 1;
      const int opcode = HexByte(t.key, k);
      switch (t.kind) {
        case 'n':
        case 'e':
        case 'm': {
          const bool word = t.kind == 'm';
          if (v < 0 || v > (word ? 0xFFFF : 0xFF)) return -1;
          if (write) {
            if (k == 1) Put(0, HexByte(t.key, 0));
            Put(k, opcode);
            Put(k + 1, static_cast<int>(v & 0xFF));
            if (word) Put(k + 2, static_cast<int>(v >> 8));
          }
          return k + (word ? 3 : 2);
        }
        case 'd':
          if (v < 0 || v > 0xFF) return -1;
          if (write) {
            Put(0, HexByte(t.key, 0));
            if (k == 2) {  // DD CB d op: the displacement before the operation
              Put(1, 0xCB);
              Put(2, static_cast<int>(v));
              Put(3, opcode);
            } else {
              Put(1, opcode);
              Put(2, static_cast<int>(v));
            }
          }
          return k == 2 ? 4 : 3;
        default:  // a template without a number matched only once one was cut out
          if (write)
            for (int i = 0; i <= k; ++i) Put(i, HexByte(t.key, i));
          return 0;
      }
    }
    if (StartsWith(l, "LD (IX+),") || StartsWith(l, "LD (IY+),")) {
      if (!write) return 4;
      auto n = LeadingNumber(std::string_view(l).substr(9));
      if (!n || v < 0 || v > 0xFF || *n < 0 || *n > 0xFF) return -1;
      Put(0, l[5] == 'X' ? 0xDD : 0xFD);
      Put(1, 0x36);
      Put(2, static_cast<int>(v));
      Put(3, static_cast<int>(*n));
      return 4;
    }
    const auto at = l.find('@');
    if (at == std::string::npos) return -1;
    const bool relative = StartsWith(l, "JR ") || StartsWith(l, "DJNZ ");
    if (!relative && !StartsWith(l, "JP ") && !StartsWith(l, "CALL ")) return -1;
    if (!write) {
      l = l.substr(0, at) + (relative ? "11" : "1111");
      continue;
    }
    const std::string name = l.substr(at + 1, kLabelChars);
    const std::string address = cimh(name);
    if (address.empty()) return -1;
    int value = std::stoi(address, nullptr, 16);
    if (relative) {
      value -= location_ + 2;
      // A target out of the displacement's reach would come out as a jump the other way.
      if (value < -128 || value > 127) return -1;
      if (value < 0) value += 256;
    }
    l.replace(at, 1 + name.size(), std::to_string(value));
  }
}

Assembler::Result Assembler::Assemble(const std::vector<std::string>& lines, const std::function<void(int)>& progress) {
  const uint8_t paging = m_.ports[2];
  SetPortElement(m_, 2, kAssemblyPaging);
  Result r;
  labels_.clear();
  labelIndex_.clear();
  location_ = 0;
  for (size_t i = 0; i < lines.size() && r.failedLine < 0; ++i) {
    const int size = SizeLine(Strim(lines[i]));
    if (size < 0) {
      r.failedLine = static_cast<int>(i);
      r.pass1Failed = true;
    } else {
      location_ += size;
    }
  }
  if (r.failedLine < 0) {
    location_ = 0;
    for (size_t i = 0; i < lines.size() && r.failedLine < 0; ++i) {
      if (progress) progress(static_cast<int>(i));
      const int size = AssembleLine(Strim(lines[i]));
      if (size < 0)
        r.failedLine = static_cast<int>(i);
      else
        location_ += size;
    }
  }
  SetPortElement(m_, 2, paging);
  r.ok = r.failedLine < 0;
  r.end = location_;
  return r;
}
