#pragma once
// A large assembler source made by rule: 48,000 lines with 16,000 labels,
// forward and backward jumps and calls to them, every operand kind of the
// table (numbers, words, displacements, bit numbers), ORG lines that keep
// the code in user RAM, and labels defined twice (the later definition
// counts). Shared by the assembler's benchmark and its test.

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

// What the source assembles to, taken when every lookup searched the table
// text and the label list from the start: the FNV-1a hash of user RAM
// 0x0000..0xBFFF (paging 0x70), that of the label list's entries in order,
// and the final location counter.
inline constexpr uint64_t kBigSourceRamHash = 0xb76920b8c0477bb5ull;
inline constexpr uint64_t kBigSourceLabelHash = 0x4698b28f5b1e24f5ull;
inline constexpr int kBigSourceEnd = 21041;

inline std::vector<std::string> BigAssemblerSource() {
  constexpr int kLabels = 16000, kLines = 48000, kGroup = 500;
  const char* const kPlain[] = {"LD A,%d", "ld hl , %d", "ADD A,%d", "BIT %d,(IX+5)", "LD (IY+%d),A", "OUT (%d),A",
                                "XOR %d", "LD BC,%d", "RES %d,(HL)", "CP %d", "  nop", "EX AF,AF'", "LD (IX+%d),7",
                                "'a comment %d", "SUB %d"};
  std::vector<std::string> lines;
  lines.reserve(kLines);
  char buf[96];
  auto name = [](int i) {
    // Every 97th label takes an earlier one's name, so that one is defined twice.
    const int n = i % 97 == 96 ? i - 50 : i;
    return "Label_" + std::to_string(n) + (n % 3 ? "" : "_with_a_longer_name");
  };
  for (int i = 0; i < kLabels; ++i) {
    if (i % kGroup == 0) {
      // Each group of labels gets its own stretch of RAM (about 1.6 KB per group, 22 stretches).
      std::snprintf(buf, sizeof buf, "ORG %d", 0x0100 + (i / kGroup % 22) * 0x0800);
      lines.push_back(buf);
    } else {
      const char* form = kPlain[i % std::size(kPlain)];
      const int value = i % 8 == 0 ? i % 8 : (i * 37) % 256;
      std::snprintf(buf, sizeof buf, form, form[0] == 'B' || form[0] == 'R' ? value % 8 : value);
      lines.push_back(buf);
    }
    lines.push_back(name(i) + ":");
    // A jump or call to a label: near ones by JR/DJNZ, far ones anywhere in the group.
    // A relative jump reaches only a label that is defined once, near by.
    const int group = i - i % kGroup;
    const int far = group + (i * 131) % kGroup;
    const int near = i > group ? i - 1 : i;
    auto once = [](int t) { return t % 97 != 46 && t % 97 != 96; };
    switch (i % 4) {
      case 0: lines.push_back("JP @" + name(far)); break;
      case 1: lines.push_back("call @" + name(far)); break;
      case 2: lines.push_back((once(near) ? "JR @" : "JP Z,@") + name(near)); break;
      default: lines.push_back((once(i) ? "DJNZ @" : "CALL NC, @") + name(i)); break;
    }
  }
  return lines;
}
