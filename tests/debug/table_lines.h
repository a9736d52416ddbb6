#pragma once
// The mnemonic table split into lines, with what a test needs to build an
// instruction from a line's key: its bytes in memory and its length.

#include <string>
#include <string_view>
#include <vector>

#include "debug/disasm.h"

struct TableLine {
  std::string raw, key, templ;

  std::string Prefix() const { return key.substr(0, key.size() - 2); }
  int Op() const { return std::stoi(key.substr(key.size() - 2), nullptr, 16); }

  // The key as byte values in table order (DD CB op for DDCB lines).
  std::vector<int> Bytes() const {
    std::vector<int> b;
    for (size_t i = 0; i + 1 < key.size(); i += 2) b.push_back(std::stoi(key.substr(i, 2), nullptr, 16));
    return b;
  }

  // The instruction in memory with operand bytes 34 12 56 after the key;
  // DDCB and FDCB carry the displacement 05 before the operation.
  std::vector<int> Sample() const {
    std::vector<int> b = Bytes();
    if (b.size() == 3) return {b[0], b[1], 0x05, b[2]};
    b.insert(b.end(), {0x34, 0x12, 0x56});
    return b;
  }

  int ExpectedLength() const {
    int n = static_cast<int>(Prefix().size()) / 2 + 1;
    if (templ.find("nn") != std::string::npos)
      n += 2;
    else if (templ.find('n') != std::string::npos)
      n += 1;
    if (templ.find("+e)") != std::string::npos) n += 1;
    if (templ.find("+d)") != std::string::npos) n += 1;
    return n;
  }
};

inline std::vector<TableLine> TableLines() {
  std::vector<TableLine> lines;
  const std::string_view t = MnemonicTable();
  for (size_t at = 0; at < t.size();) {
    auto end = t.find("\r\n", at);
    if (end == std::string_view::npos) end = t.size();
    TableLine l;
    l.raw = std::string(t.substr(at, end - at));
    const auto blank = l.raw.find(' ');
    l.key = l.raw.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    if (blank != std::string::npos) {
      const auto first = l.raw.find_first_not_of(' ', blank);
      if (first != std::string::npos) l.templ = l.raw.substr(first);
    }
    lines.push_back(l);
    at = end + 2;
  }
  return lines;
}

// The instruction lines only: no headers, no closing line.
inline std::vector<TableLine> InstructionLines() {
  std::vector<TableLine> all = TableLines();
  if (all.size() < 7) return {};
  return std::vector<TableLine>(all.begin() + 6, all.end() - 1);
}
