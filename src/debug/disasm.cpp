// The disassembler reads the instruction's key out of memory, finds the
// key's line in the mnemonic table by a plain text search, and fills the
// template's lower-case placeholders from the bytes that follow. The table
// is the whole knowledge of the instruction set: an opcode without a line is
// reported as unknown, with the length of its prefix and opcode bytes.

#include "debug/disasm.h"

#include <cstdio>
#include <utility>

#include "hw/memory.h"

std::string Hex2(int value) {
  char b[16];
  std::snprintf(b, sizeof b, "%02X", static_cast<unsigned>(value));
  return b;
}

std::string Hex4(int value) {
  char b[16];
  std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(value));
  return b;
}

namespace {

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// Replaces the first `what` inside `text`, searching from `from`.
bool ReplaceFirst(std::string& text, const std::string& what, const std::string& with, size_t from = 0) {
  const auto at = text.find(what, from);
  if (at == std::string::npos) return false;
  text.replace(at, what.size(), with);
  return true;
}

// Appends in place (GCC 12 warns falsely on literal + temporary string).
std::string Joined(const char* before, const std::string& middle, const char* after) {
  std::string s(before);
  s += middle;
  s += after;
  return s;
}

}  // namespace

DisasmResult DisasmLine(Machine& m, int& address) {
  // A look at the bytes, not an access: no watchpoint sees a listing.
  WrapAddress(address);
  const uint8_t b0 = MemInspect(m, address);
  const int p = address;
  auto at = [&](int offset) { return static_cast<int>(MemInspect(m, p + offset)); };
  const uint8_t b1 = static_cast<uint8_t>(at(1));

  std::string prefix;
  int key, c;
  const std::string pair = Hex2(b0) + Hex2(b1);
  if (pair == "DDCB" || pair == "FDCB") {
    prefix = pair;  // DD CB d op: the operation is the fourth byte
    key = at(3);
    c = 3;
  } else if (b0 == 0xCB || b0 == 0xDD || b0 == 0xED || b0 == 0xFD) {
    prefix = Hex2(b0);
    key = b1;
    c = 2;
  } else {
    key = b0;
    c = 1;
  }

  // The trailing blank keeps ">DD36 " from matching a longer key.
  const std::string search = ">" + prefix + Hex2(key) + " ";
  const std::string_view table = MnemonicTable();
  const auto found = table.find(search);
  if (found == std::string_view::npos) {
    std::string unknown = "Unknown!";
    unknown.append(search, 0, search.size() - 1);
    return {unknown, static_cast<int>(prefix.size()) / 2 + 1};
  }

  const auto start = found + search.size() - 1;
  auto end = table.find("\r\n", start);
  if (end == std::string_view::npos) end = table.size();
  std::string t = Trim(table.substr(start, end - start));

  // Operands in a fixed order, each at most once; c counts the bytes used.
  if (auto i = t.find("(nn"); i != std::string::npos) {
    t.replace(i + 1, 2, Hex4(at(c) + 256 * at(c + 1)));
    c += 2;
  }
  if (ReplaceFirst(t, "nn", Hex4(at(c) + 256 * at(c + 1)))) c += 2;
  // "LD (IX+d),n": the displacement byte comes before the immediate.
  const bool indexed = t.find("X+d") != std::string::npos || t.find("Y+d") != std::string::npos;
  if (ReplaceFirst(t, "n", Hex2(at(indexed ? c + 1 : c)))) c += 1;
  if (ReplaceFirst(t, "PC+e)", Joined("PC+$", Hex2(at(1)), ")"))) c += 1;
  auto i = t.find("IX+d");
  if (i == std::string::npos) i = t.find("IY+d");
  if (i != std::string::npos && ReplaceFirst(t, "d)", Joined("$", Hex2(at(2)), ")"), i)) c += 1;
  return {Trim(t), c};
}

std::vector<std::string> DisasmList(Machine& m, int address, int count) {
  std::vector<std::string> lines;
  lines.reserve(count > 0 ? count : 0);
  for (int k = 0; k < count; ++k) {
    const DisasmResult r = DisasmLine(m, address);  // wraps the address first
    std::string line(1, ' ');
    line += Hex4(address);
    line += ' ';
    line += r.text;
    lines.push_back(std::move(line));
    address += r.length;
  }
  return lines;
}
