#include "debug/assembler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "debug/disasm.h"
#include "debug/table_lines.h"
#include "hw/ports.h"
#include "hw/memory.h"
#include "support/big_asm_source.h"
#include "support/flat_machine.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct Assembled {
  Assembler::Result result;
  std::vector<int> bytes;  // from the origin, as many as the end says
};

// Assembles at 0x8000 in flat RAM (the paging register is set to 0x70 and back by the assembler).
Assembled AssembleAt(FlatMachine& f, const std::string& source, int origin = 0x8000) {
  Assembler a(f.m);
  Assembled r;
  r.result = a.Assemble(Lines("ORG " + std::to_string(origin) + "\n" + source));
  for (int i = origin; i < r.result.end; ++i) r.bytes.push_back(f.m.mem.image[i & 0xFFFF]);
  return r;
}

TEST(Strim, NormalisesCaseAndBlanks) {
  EXPECT_EQ(Strim("  ld   a ,  5  "), "LD A,5");
  EXPECT_EQ(Strim("ld a , ( ix + 5 )"), "LD A,( IX + 5 )");
  EXPECT_EQ(Strim("\tnop"), "\tNOP");  // a tab is an ordinary character
  EXPECT_EQ(Strim("   "), "");
}

TEST(Assembler, LinesGiveTheirBytesOrFail) {
  struct Case {
    const char* line;
    std::vector<int> bytes;  // empty with fail = the line fails
    bool fail = false;
    bool pass1 = true;       // fails already in pass 1 ("Precomp error")
  } cases[] = {
      {"ld a,5", {0x3E, 0x05}},
      {"  LD   A ,  5 ", {0x3E, 0x05}},
      {"LD A,256", {}, true},
      {"JP 65535", {0xC3, 0xFF, 0xFF}},
      {"JP 65536", {}, true},
      {"LD (IX+5),200", {0xDD, 0x36, 0x05, 0xC8}},
      {"LD (IY+255),0", {0xFD, 0x36, 0xFF, 0x00}},
      {"LD (IX+5),256", {}, true, false},  // the two-number form is checked in pass 2
      {"SET 7,(IX+1)", {0xDD, 0xCB, 0x01, 0xFE}},
      {"BIT 3,A", {0xCB, 0x5F}},
      {"RES 0,(IY+2)", {0xFD, 0xCB, 0x02, 0x86}},
      {"RST 38H", {0xFF}},
      {"RST 38", {}, true},
      {"LD A,(IX-1)", {}, true},
      {"LD A,(IX+255)", {0xDD, 0x7E, 0xFF}},
      {"JP @NOWHERE", {}, true, false},
      {"LD HL,@START", {}, true},
      {"DDCB", {0xDD, 0xCB}},
      {"ED", {0xED}},
      {"OUT (0),A", {0xD3, 0x00}},
      {"IN A,(254)", {0xDB, 0xFE}},
      {"LD BC,4660", {0x01, 0x34, 0x12}},
      {"LD (4660),HL", {0x22, 0x34, 0x12}},
      {"LD IX,(4660)", {0xDD, 0x2A, 0x34, 0x12}},
      {"LD (4660),DE", {0xED, 0x53, 0x34, 0x12}},
      {"JR 200", {0x18, 0xC8}},  // a number is the raw displacement byte
      {"SUB 7", {0xD6, 0x07}},
      {"IM 2", {0xED, 0x5E}},
      {"EX AF,AF'", {0x08}},
      {"*BREAK", {0xFD, 0xF3}},
      {"*INT", {0xFD, 0xF0}},
      {"*NMI", {0xFD, 0xF1}},
      {"*RESET", {0xFD, 0xF2}},
      {"'a comment", {}},
      {"LD A,99999999999", {}, true},  // too large for 32 bits
      {"LD A", {}, true},
      {"NOSUCH", {}, true},
  };
  for (const Case& c : cases) {
    FlatMachine f;
    const Assembled r = AssembleAt(f, c.line);
    EXPECT_EQ(r.result.ok, !c.fail) << c.line;
    if (c.fail) {
      EXPECT_EQ(r.result.failedLine, 1) << c.line;
      EXPECT_EQ(r.result.pass1Failed, c.pass1) << c.line;
    } else {
      EXPECT_EQ(r.bytes, c.bytes) << c.line;
    }
    EXPECT_EQ(f.m.ports[2], 0xB0) << c.line << ": the paging register is restored";
  }
}

TEST(Assembler, TheHelpExampleAssemblesWithItsLabel) {
  FlatMachine f;
  Assembler a(f.m);
  const auto r = a.Assemble(Lines("org 10000\n*break\ndi\nee:\nld a,r\nout (0),a\njr @ee\n"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.end, 10009);
  EXPECT_EQ(a.cimh("EE"), "2713");
  EXPECT_EQ(a.labels(), std::vector<std::string>{"2713  EE:"});
  const std::vector<int> expected = {0xFD, 0xF3, 0xF3, 0xED, 0x5F, 0xD3, 0x00, 0x18, 0xFA};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(f.m.mem.image[10000 + i], expected[i]) << i;
  EXPECT_EQ(a.cimh("NONE"), "");
}

TEST(Assembler, LabelsJumpAndFailAsTheyShould) {
  struct Case {
    const char* source;
    std::vector<int> bytes;
    bool ok;
  } cases[] = {
      {"back:\njr @back", {0x18, 0xFE}, true},                 // 2 bytes back: 254
      {"djnz @on\nnop\non:", {0x10, 0x01, 0x00}, true},
      {"jp nz,@on\non:", {0xC2, 0x03, 0x80}, true},
      {"call @on\non:", {0xCD, 0x03, 0x80}, true},
      {"jr @far\nORG 33000\nfar:", {}, false},                // 200 forward: out of reach, not a jump back
      {"jp @x\nx:\nx:\nnop", {0xC3, 0x03, 0x80, 0x00}, true},  // the last definition wins
      {"' note:\njp @' NOTE", {0xC3, 0x00, 0x80}, true},       // a comment ending in a colon is a label
      // A name is compared with its colon over at most 40 characters: one of 40 is never found.
      {"AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDD:\njp @AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDD", {}, false},
      {"AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDD:\njp @AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDD", {0xC3, 0x00, 0x80},
       true},
  };
  for (const Case& c : cases) {
    FlatMachine f;
    const Assembled r = AssembleAt(f, c.source);
    EXPECT_EQ(r.result.ok, c.ok) << c.source;
    if (c.ok) {
      EXPECT_EQ(std::vector<int>(r.bytes.begin(), r.bytes.begin() + std::min(r.bytes.size(), c.bytes.size())), c.bytes)
          << c.source;
    } else {
      EXPECT_FALSE(r.result.pass1Failed) << c.source;
    }
  }
}

TEST(Assembler, OriginPastTheAddressSpaceIsAPrecompError) {
  FlatMachine f;
  Assembler a(f.m);
  const auto r = a.Assemble(Lines("nop\nORG 65536\nlab:"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.pass1Failed);
  EXPECT_EQ(r.failedLine, 1);
  EXPECT_EQ(f.m.mem.image[0], 0) << "nothing written after a pass 1 failure";
}

// Counted as 2 bytes in pass 1 and none in pass 2, an unknown directive
// would put every later label 2 bytes off: it fails its line in pass 1.
TEST(Assembler, AnUnknownDirectiveIsAPrecompErrorAndTheTrapsStillWork) {
  FlatMachine f;
  Assembler a(f.m);
  const auto r = a.Assemble(Lines("org 32768\n*break\n*halt\nback:\njr @back"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.pass1Failed);
  EXPECT_EQ(r.failedLine, 2);
  EXPECT_EQ(f.m.mem.image[0x8000], 0) << "nothing written after a pass 1 failure";
  const Assembled ok = AssembleAt(f, "*int\n*nmi\n*reset\n*break\nback:\njr @back");
  ASSERT_TRUE(ok.result.ok);
  EXPECT_EQ(std::vector<int>(ok.bytes.begin(), ok.bytes.begin() + 10),
            (std::vector<int>{0xFD, 0xF0, 0xFD, 0xF1, 0xFD, 0xF2, 0xFD, 0xF3, 0x18, 0xFE}));
}

TEST(Assembler, PassTwoFailureKeepsTheLinesBefore) {
  FlatMachine f;
  const Assembled r = AssembleAt(f, "ld a,7\njp @nowhere\nnop");
  EXPECT_FALSE(r.result.ok);
  EXPECT_EQ(r.result.failedLine, 2);
  EXPECT_EQ(f.m.mem.image[0x8000], 0x3E);
}

TEST(Assembler, WritesThroughPaging0x70AndRestoresThePort) {
  FlatMachine f;
  SetPortElement(f.m, 2, 0x00);  // system ROM at 0, as at reset
  Assembler a(f.m);
  ASSERT_TRUE(a.Assemble(Lines("org 100\nnop\nld a,9")).ok);
  EXPECT_EQ(f.m.ports[2], 0x00);
  EXPECT_EQ(f.m.mem.image[101], 0x3E) << "user RAM at 0x0000 with 0x70";
  EXPECT_EQ(f.m.mem.image[102], 9);
}

// Every line of the assembler table is a documented line of the mnemonic
// table with the same key: its template with the operand placeholder
// taken out, the kind telling which placeholder it was.
TEST(AssemblerTable, HoldsTheDocumentedInstructionsOfTheMnemonicTable) {
  std::map<std::string, std::string> mnemonic;
  for (const TableLine& l : TableLines()) mnemonic[l.key] = l.templ;
  std::map<char, int> kinds;
  std::map<std::string, int> sections;
  const std::string_view t = AssemblerTable();
  int lines = 0;
  for (size_t at = 0; at < t.size(); ++lines) {
    const auto end = t.find("\r\n", at);
    ASSERT_NE(end, std::string_view::npos);
    const std::string line(t.substr(at, end - at));
    at = end + 2;
    if (line == ">end of file") continue;
    std::string key = line.substr(1, 6);
    key.erase(key.find_last_not_of(' ') + 1);
    const char kind = line[8];
    const std::string templ = line.substr(13);
    ASSERT_TRUE(mnemonic.count(key)) << line;
    std::string expected = mnemonic[key];
    if (expected.back() == '*') expected.pop_back();  // ED 63 and ED 6B are documented forms
    static const std::map<char, std::pair<std::string, std::string>> kRemoved = {
        {'n', {"n", ""}}, {'m', {"nn", ""}}, {'e', {"(PC+e)", ""}}, {'d', {"+d)", "+)"}}, {'x', {"d),n", "),"}},
        {'y', {"d),n", "),"}}};
    if (kind != ' ') {
      const auto& [what, with] = kRemoved.at(kind);
      const auto pos = kind == 'n' ? expected.find_first_of('n') : expected.find(what);
      ASSERT_NE(pos, std::string::npos) << line;
      expected.replace(pos, what.size(), with);
    }
    EXPECT_EQ(templ, expected) << line;
    ++kinds[kind];
    if (lines >= 6) ++sections[key.substr(0, key.size() - 2)];
  }
  EXPECT_EQ(lines, 705);
  EXPECT_EQ(kinds, (std::map<char, int>{{' ', 528}, {'n', 18}, {'m', 40}, {'e', 6}, {'d', 110}, {'x', 1}, {'y', 1}}));
  EXPECT_EQ(sections, (std::map<std::string, int>{
                          {"", 252}, {"CB", 248}, {"ED", 58}, {"DD", 39}, {"FD", 39}, {"DDCB", 31}, {"FDCB", 31}}));
}

// An outside check: every documented instruction, written as a source line
// with decimal operands, assembles to the bytes Debian's pasmo makes of it.
TEST(AssemblerTable, EveryInstructionAssemblesAsPasmoDoesIt) {
  const TempDir dir("kv_asm_pasmo");
  std::vector<std::string> ours, theirs;
  const std::string_view t = AssemblerTable();
  for (size_t at = 0; at < t.size();) {
    const auto end = t.find("\r\n", at);
    const std::string line(t.substr(at, end - at));
    at = end + 2;
    if (line == ">end of file" || line.size() < 14) continue;
    const char kind = line[8];
    std::string templ = line.substr(13), pasmo;
    std::string key = line.substr(1, 6);
    key.erase(key.find_last_not_of(' ') + 1);
    if (templ == key) continue;  // the raw prefix lines
    std::string operand = kind == 'm' ? "4660" : kind == 'd' || kind == 'x' || kind == 'y' ? "5" : "18";
    const auto insertAt = templ.find("()") != std::string::npos ? templ.find("()") + 1
                          : templ.find("+)") != std::string::npos ? templ.find("+)") + 1
                                                                  : templ.size();
    if (kind == ' ') {
      pasmo = templ;
    } else if (kind == 'e') {
      pasmo = templ + "$+20";  // displacement 18 from the next instruction
      templ += operand;
    } else {
      templ.insert(insertAt, operand);
      if (kind == 'x' || kind == 'y') templ += "18";
      pasmo = templ;
    }
    ours.push_back(templ);
    theirs.push_back(pasmo);
  }
  std::ofstream(dir / "all.asm") << [&] {
    std::string s = " ORG 0\n";
    for (const auto& l : theirs) s += " " + l + "\n";
    return s;
  }();
  const auto status = RunProcess("pasmo " + (dir / "all.asm").string() + " " + (dir / "all.bin").string() + " 2>&1");
  ASSERT_EQ(status.status, 0) << status.out;
  std::ifstream bin(dir / "all.bin", std::ios::binary);
  const std::string expected(std::istreambuf_iterator<char>(bin), {});

  FlatMachine f;
  Assembler a(f.m);
  int location = 0;
  size_t checked = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const auto r = a.Assemble({"ORG " + std::to_string(location), ours[i]});
    ASSERT_TRUE(r.ok) << ours[i];
    for (int b = location; b < r.end; ++b, ++checked) {
      ASSERT_LT(static_cast<size_t>(b), expected.size()) << ours[i];
      ASSERT_EQ(f.m.mem.image[b], static_cast<uint8_t>(expected[b])) << ours[i] << " (pasmo: " << theirs[i] << ")";
    }
    location = r.end;
  }
  EXPECT_EQ(checked, expected.size());
}

}  // namespace

namespace {

uint64_t Fnv(uint64_t h, uint8_t byte) { return (h ^ byte) * 1099511628211ull; }

// A label past the address space gets a five-digit address in the list,
// and a reference never finds it; one below is found as usual.
TEST(Assembler, ALabelPastTheAddressSpaceIsNeverFound) {
  auto m = std::make_unique<Machine>();
  Assembler a(*m);
  const Assembler::Result r = a.Assemble({"ORG 65534", "NOP", "BELOW:", "NOP", "PAST:", "JP @BELOW", "JP @PAST"});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.pass1Failed);
  EXPECT_EQ(r.failedLine, 6);
  ASSERT_EQ(a.labels().size(), 2u);
  EXPECT_EQ(a.labels()[1], "10000  PAST:");
  EXPECT_EQ(a.cimh("BELOW"), "FFFF");
  EXPECT_EQ(a.cimh("PAST"), "");
}

// The large generated source (48,000 lines, 16,000 labels, labels defined
// twice) gives exactly the bytes and label list it gave when every lookup
// searched the table text and the label list from the start.
TEST(Assembler, ALargeSourceGivesTheSameBytesAsTheTableSearch) {
  const std::vector<std::string> lines = BigAssemblerSource();
  ASSERT_EQ(lines.size(), 48000u);
  auto m = std::make_unique<Machine>();
  Assembler a(*m);
  const Assembler::Result r = a.Assemble(lines);
  EXPECT_TRUE(r.ok) << r.failedLine;
  EXPECT_EQ(r.end, kBigSourceEnd);
  ASSERT_EQ(a.labels().size(), 16000u);
  SetPortElement(*m, 2, 0x70);
  uint64_t code = 1469598103934665603ull, labels = code;
  for (int i = 0; i < 0xC000; ++i) code = Fnv(code, MemPeek(*m, i));
  for (const std::string& entry : a.labels())
    for (char c : entry) labels = Fnv(labels, static_cast<uint8_t>(c));
  EXPECT_EQ(code, kBigSourceRamHash);
  EXPECT_EQ(labels, kBigSourceLabelHash);
}

}  // namespace
