// An outside check of the mnemonic table: every documented instruction,
// disassembled by Debian's z80dasm, must show the same operands and take the
// same number of bytes. The two spell numbers differently (z80dasm: 00ah,
// signed displacements, relative targets as $+N from the instruction), so
// both texts are brought to one form before comparing.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "core/machine.h"
#include "debug/table_lines.h"
#include "hw/ports.h"
#include "support/temp_dir.h"

namespace {

const char* kZ80dasm = "/usr/bin/z80dasm";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string NoBlanks(std::string s) {
  std::erase_if(s, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  return s;
}

// Copies s with each match replaced by f's result; last marks the end of the previous match, so
// the text between matches and after the final one is kept.
template <class F>
std::string RegexMap(const std::string& s, const std::regex& re, F f) {
  std::string out;
  auto last = s.cbegin();
  for (std::sregex_iterator it(s.begin(), s.end(), re), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    out += f(*it);
    last = (*it)[0].second;
  }
  out.append(last, s.cend());
  return out;
}

int Hex(const std::string& s) { return std::stoi(s, nullptr, 16); }

// Our text: (PC+$e) relative, +$dd) displacement, bare hex numbers, RST 38H.
std::string OursCanonical(const std::string& text) {
  // A bare number has to begin with a decimal digit, which keeps A or BC from reading as hex; the
  // sample operands 34 and 1234 do.
  static const std::regex re(R"(\(pc\+\$([0-9a-f]{2})\)|\+\$([0-9a-f]{2})\)|\b([0-9][0-9a-f]*)h?\b)");
  // Blanks go only after the numbers are replaced: in rst38h there would be no word boundary
  // before the 38.
  return NoBlanks(RegexMap(Lower(text), re, [](const std::smatch& m) -> std::string {
    // The byte counts from the end of the two-byte jump, z80dasm's N from its start: FE is -2,
    // plus 2 gives 0, as in $+0.
    if (m[1].matched) return "$#" + std::to_string(static_cast<int8_t>(Hex(m[1])) + 2);
    if (m[2].matched) return "+#" + std::to_string(Hex(m[2])) + ")";
    return "#" + std::to_string(Hex(m[3]));
  }));
}

// z80dasm's text: $+N relative, (ix-002h) signed displacement, 01234h or decimal.
std::string TheirsCanonical(const std::string& text) {
  static const std::regex re(R"(\$([+-][0-9]+)|([+-])([0-9][0-9a-f]*)h\)|\b([0-9][0-9a-f]*h|[0-9]+)\b)");
  return NoBlanks(RegexMap(Lower(text), re, [](const std::smatch& m) -> std::string {
    if (m[1].matched) return "$#" + std::to_string(std::stoi(m[1]));
    if (m[2].matched) {
      const int d = Hex(m[3]);
      // -002h becomes 256 - 2 = 254, the unsigned byte FE that our text shows; the mask turns a -0
      // into 0.
      return "+#" + std::to_string(m[2] == "-" ? (256 - d) & 0xFF : d) + ")";
    }
    const std::string n = m[4];
    return "#" + std::to_string(n.back() == 'h' ? Hex(n.substr(0, n.size() - 1)) : std::stoi(n));
  }));
}

TEST(Z80dasm, CanonicalFormsAgree) {
  EXPECT_EQ(OursCanonical("JR NZ,(PC+$FE)"), TheirsCanonical("jr nz,$+0"));
  EXPECT_EQ(OursCanonical("BIT 0,(IY+$FE)"), TheirsCanonical("bit 0,(iy-002h)"));
  EXPECT_EQ(OursCanonical("LD (IX+$05),0A"), TheirsCanonical("ld (ix+005h),00ah"));
  EXPECT_EQ(OursCanonical("RST 08H"), TheirsCanonical("rst 8"));
  // Different operands must still differ, or the comparison below would prove nothing.
  EXPECT_NE(OursCanonical("LD A,0A"), TheirsCanonical("ld a,00bh"));
}

TEST(Z80dasm, DocumentedInstructionsMatch) {
  if (!std::filesystem::exists(kZ80dasm)) GTEST_SKIP() << "z80dasm is not installed";

  struct Expected { std::string ours; int length; };
  std::map<int, Expected> expected;  // by offset in the image
  std::string image;
  const TempDir dir("kv_z80dasm");
  ASSERT_FALSE(dir.empty());

  Machine m;
  SetPortElement(m, 2, 0xB0);
  for (const TableLine& l : InstructionLines()) {
    if (l.templ.back() == '*') continue;
    const std::vector<int> bytes = l.Sample();
    // Each sample is decoded at 8000 wherever it lands in the image; our text shows displacements,
    // not targets, so the address does not matter.
    for (size_t i = 0; i < bytes.size(); ++i) m.mem.image[0x8000 + i] = static_cast<uint8_t>(bytes[i]);
    int address = 0x8000;
    const DisasmResult r = DisasmLine(m, address);
    expected[static_cast<int>(image.size())] = {r.text, r.length};
    // Only the bytes taken go into the image: NOP adds 1 of its 4 sample bytes, and the next
    // instruction starts right behind it.
    for (int i = 0; i < r.length; ++i) image += static_cast<char>(bytes[static_cast<size_t>(i)]);
  }
  ASSERT_GT(expected.size(), 600u);

  const auto bin = dir / "all.bin", out = dir / "all.asm";
  // The temporary stream closes at the end of this statement, so the file is written out before
  // z80dasm reads it.
  std::ofstream(bin, std::ios::binary) << image;
  // Origin 0 makes the listed addresses equal to offsets in the image, the key of both maps; -a
  // adds them as comments.
  const std::string command =
      std::string(kZ80dasm) + " -g 0 -a -o '" + out.string() + "' '" + bin.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::map<int, std::string> theirs;
  std::ifstream listing(out);
  for (std::string line; std::getline(listing, line);) {
    const auto semi = line.rfind(';');
    if (line.empty() || line[0] == ';' || semi == std::string::npos) continue;
    theirs[Hex(line.substr(semi + 1))] = line.substr(0, semi);
  }

  for (const auto& [offset, e] : expected) {
    const auto it = theirs.find(offset);
    if (it == theirs.end()) {
      ADD_FAILURE() << e.ours << " at " << offset << ": z80dasm did not start an instruction there";
      break;  // everything after a length mismatch is out of step
    }
    EXPECT_EQ(OursCanonical(e.ours), TheirsCanonical(it->second)) << e.ours << " / " << it->second;
    // A length on z80dasm's side is the distance to the next listed address, or to the end of the
    // image for the last one.
    const auto next = std::next(it);
    const int theirLength = (next == theirs.end() ? static_cast<int>(image.size()) : next->first) - offset;
    EXPECT_EQ(e.length, theirLength) << e.ours << " / " << it->second;
  }
  // Catches instructions z80dasm listed at offsets where ours has none.
  EXPECT_EQ(theirs.size(), expected.size());
}

}  // namespace
