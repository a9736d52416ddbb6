/*
 * Checks the disassembler and its mnemonic table from two sides: the table's text, and the lines
 * decoded from bytes in memory. The table tests go through TableLines and InstructionLines, which
 * split the text into keys and templates. The decoding tests poke bytes into a flat machine, call
 * DisasmLine or DisasmList, and compare text and length. The last test joins the two by building
 * an instruction from each key and decoding it, so adding or removing a table line changes counts
 * in more than one test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/machine.h"
#include "debug/disasm.h"
#include "hw/ports.h"
#include "debug/table_lines.h"

namespace {

// A machine with flat RAM: Z80 address a is image byte a.
struct Flat {
  Machine m;
  // Port 2 selects the page map: with B0 address 0 reads image byte 0, while 00 would put the
  // system ROM there.
  Flat() { SetPortElement(m, 2, 0xB0); }
  void Poke(int at, const std::vector<int>& bytes) {
    // The mask wraps writes at the top of memory: three bytes poked at FFFF land at FFFF, 0000 and
    // 0001.
    for (int b : bytes) m.mem.image[static_cast<size_t>(at++ & 0xFFFF)] = static_cast<uint8_t>(b);
  }
  DisasmResult At(int at, const std::vector<int>& bytes) {
    Poke(at, bytes);
    return DisasmLine(m, at);
  }
};

TEST(Hex, Digits) {
  EXPECT_EQ(Hex2(0), "00");
  EXPECT_EQ(Hex2(0xA), "0A");
  EXPECT_EQ(Hex2(0xFF), "FF");
  EXPECT_EQ(Hex2(0x123), "123");
  EXPECT_EQ(Hex4(0), "0000");
  EXPECT_EQ(Hex4(0xBEEF), "BEEF");
  EXPECT_EQ(Hex4(0x12345), "12345");
}

TEST(MnemonicTable, LayoutCountsAndOrder) {
  const std::string_view table = MnemonicTable();
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), std::count(table.begin(), table.end(), '\r'))
      << "every line ends in CR LF";
  const std::vector<TableLine> lines = TableLines();
  // 6 page headers, 1268 instruction lines and the closing line make 1275; the assert also keeps
  // the indexing below in range.
  ASSERT_EQ(lines.size(), 1275u);
  const char* headers[] = {"CB", "ED", "DD", "FD", "DDCB", "FDCB"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[i].key, headers[i]);
    EXPECT_EQ(lines[i].templ, headers[i]);
  }
  EXPECT_EQ(lines.back().raw, ">end of file");

  std::map<std::string, int> sections;
  for (size_t i = 6; i + 1 < lines.size(); ++i) {
    const TableLine& l = lines[i];
    ++sections[l.Prefix()];
    EXPECT_EQ(l.raw.size() >= 14 && l.raw[0] == '>', true) << l.raw;
    EXPECT_EQ(l.raw.substr(1, 12), (l.key + std::string(12, ' ')).substr(0, 12)) << "key padded to column 13: " << l.raw;
    EXPECT_NE(l.raw[13], ' ') << "template from column 14: " << l.raw;
    if (i > 6) {
      // Strictly less, so a repeated key fails as well as one out of order.
      EXPECT_LT(lines[i - 1].Bytes(), l.Bytes()) << "sorted by bytes: " << lines[i - 1].key << " then " << l.key;
    }
    // Lower case only in placeholders.
    std::string rest = l.templ;
    // LD (IX+d),n, for example, loses +d) and n and leaves LD (IX, with no lower case.
    for (const char* placeholder : {"(PC+e)", "+d)", "nn", "n"})
      for (size_t at; (at = rest.find(placeholder)) != std::string::npos;) rest.erase(at, std::string(placeholder).size());
    EXPECT_TRUE(std::none_of(rest.begin(), rest.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) << l.raw;
  }
  // The unprefixed page has 252 lines: 256 less CB, DD, ED and FD, which start other pages.
  const std::map<std::string, int> expected = {{"", 252}, {"CB", 256}, {"DD", 85}, {"DDCB", 256},
                                               {"ED", 78},  {"FD", 85},  {"FDCB", 256}};
  EXPECT_EQ(sections, expected);
}

// The IY page is the IX page with the register renamed, key for key.
TEST(MnemonicTable, IndexPagesMirror) {
  std::map<std::string, std::string> ix, iy;
  for (const TableLine& l : InstructionLines()) {
    const std::string p = l.Prefix();
    // Dropping the first byte puts DD7E and FD7E under the same key 7E, and DDCB46 under CB46.
    if (p == "DD" || p == "DDCB") ix[l.key.substr(2)] = l.templ;
    if (p == "FD" || p == "FDCB") iy[l.key.substr(2)] = l.templ;
  }
  ASSERT_EQ(ix.size(), iy.size());
  for (auto [key, t] : ix) {
    for (size_t at; (at = t.find("IX")) != std::string::npos;) t.replace(at, 2, "IY");
    // A key absent from iy comes back as an empty string and so fails; with equal sizes, that
    // makes the two key sets the same.
    EXPECT_EQ(iy[key], t) << key;
  }
}

struct Case {
  std::vector<int> bytes;
  const char* text;
  int length;
};

TEST(DisasmLine, WorkedResultsAndEdges) {
  // Words are stored low byte first, so 21 34 12 shows 1234. Displacements appear as the raw byte:
  // FE is printed $FE, not -2.
  const Case cases[] = {
      {{0x00}, "NOP", 1},
      {{0x3E, 0x0A}, "LD A,0A", 2},
      {{0x21, 0x34, 0x12}, "LD HL,1234", 3},
      {{0x22, 0x34, 0x12}, "LD (1234),HL", 3},
      {{0x18, 0xFE}, "JR (PC+$FE)", 2},
      {{0x20, 0xFE}, "JR NZ,(PC+$FE)", 2},
      {{0xDB, 0x20}, "IN A,(20)", 2},
      {{0xD3, 0x10}, "OUT (10),A", 2},
      {{0xED, 0x43, 0x00, 0x80}, "LD (8000),BC", 4},
      {{0xDD, 0x7E, 0x05}, "LD A,(IX+$05)", 3},
      {{0xDD, 0x36, 0x05, 0x0A}, "LD (IX+$05),0A", 4},
      {{0xFD, 0xCB, 0xFE, 0x46}, "BIT 0,(IY+$FE)", 4},
      {{0xDD, 0xCB, 0x05, 0x00}, "LD B,RLC (IX+$05)*", 4},
      {{0xED, 0x00}, "Unknown!>ED00", 2},
      // An unknown DD DD is two bytes, so the next line starts at the 21.
      {{0xDD, 0xDD, 0x21, 0x34, 0x12}, "Unknown!>DDDD", 2},
      {{0xDD, 0x00}, "Unknown!>DD00", 2},
      {{0xED, 0x77}, "Unknown!>ED77", 2},
      {{0xCB, 0x30}, "SLL B*", 2},
      {{0xFD, 0xCB, 0x10, 0x48}, "BIT 1,(IY+$10)*", 4},
      {{0xDD, 0xCB, 0x7F, 0x36}, "SLL (IX+$7F)*", 4},
      {{0xDD, 0x26, 0x99}, "LD IXH,99*", 3},
      {{0xFD, 0x2A, 0xCD, 0xAB}, "LD IY,(ABCD)", 4},
      {{0xFD, 0x21, 0x00, 0x00}, "LD IY,0000", 4},
      {{0xED, 0x4E}, "IM 0/1*", 2},
      {{0xED, 0x45}, "RETN", 2},
      {{0xFF}, "RST 38H", 1},
      {{0xCD, 0x00, 0xC0}, "CALL C000", 3},
      {{0x10, 0x80}, "DJNZ (PC+$80)", 2},
      {{0xDD, 0xE9}, "JP (IX)", 2},
  };
  for (const Case& c : cases) {
    // A new machine each time keeps one case's bytes from serving as operands of the next.
    Flat f;
    const DisasmResult r = f.At(0x4000, c.bytes);
    EXPECT_EQ(r.text, c.text) << Hex2(c.bytes[0]) << " " << Hex2(c.bytes.size() > 1 ? c.bytes[1] : 0);
    EXPECT_EQ(r.length, c.length) << c.text;
  }
}

TEST(DisasmLine, AddressWrapsInPlaceAndOperandsFollowIt) {
  Flat f;
  f.Poke(0xFFFF, {0x21, 0x34, 0x12});  // LD HL,nn across the top of memory
  // 1FFFF masked to 16 bits is FFFF; the operands then come from 0000 and 0001.
  int address = 0x1FFFF;
  const DisasmResult r = DisasmLine(f.m, address);
  EXPECT_EQ(address, 0xFFFF);
  EXPECT_EQ(r.text, "LD HL,1234");
  EXPECT_EQ(r.length, 3);
}

TEST(DisasmLine, ReadsThroughThePageMap) {
  Flat f;
  f.Poke(0x0000, {0x3E, 0x0A});  // in user RAM, hidden when the system ROM is paged in
  SetPortElement(f.m, 2, 0x00);
  int address = 0;
  EXPECT_EQ(DisasmLine(f.m, address).text, "NOP");  // the (empty) ROM reads as zeros
  SetPortElement(f.m, 2, 0xB0);
  EXPECT_EQ(DisasmLine(f.m, address).text, "LD A,0A");
}

TEST(DisasmList, MonitorLines) {
  Flat f;
  f.Poke(0x0038, {0xF5, 0xDD, 0xDD, 0x21, 0x34, 0x12});
  // Each address is the last one plus its length: 0038 + 1 = 0039, then 0039 + 2 = 003B.
  const auto lines = DisasmList(f.m, 0x0038, 3);
  const std::vector<std::string> expected = {" 0038 PUSH AF", " 0039 Unknown!>DDDD", " 003B LD HL,1234"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(DisasmList(f.m, 0x0038).size(), 11u);
}

TEST(DisasmList, RunsPastTheTopIntoZero) {
  Flat f;
  f.Poke(0xFFFE, {0x3E, 0x0A, 0xC9});
  const auto lines = DisasmList(f.m, 0xFFFE, 2);
  const std::vector<std::string> expected = {" FFFE LD A,0A", " 0000 RET"};
  EXPECT_EQ(lines, expected);
}

// Every key of the table is found, fills every placeholder and has the
// length its operands give it.
TEST(DisasmLine, EveryKeyOfTheTable) {
  Flat f;
  int checked = 0;
  for (const TableLine& l : InstructionLines()) {
    const std::vector<int> bytes = l.Sample();
    const DisasmResult r = f.At(0x8000, bytes);
    EXPECT_EQ(r.length, l.ExpectedLength()) << l.raw << " -> " << r.text;
    // A lower-case letter left in the text would be a placeholder that was not filled.
    EXPECT_TRUE(std::none_of(r.text.begin(), r.text.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
        << l.raw << " -> " << r.text;
    EXPECT_EQ(r.text.back() == '*', l.templ.back() == '*') << l.raw;
    ++checked;
  }
  // Without this count an empty table would pass, since the loop would never run.
  EXPECT_EQ(checked, 1268);

  // The pages that are full, and the prefix bytes that have no line of their own.
  for (int op = 0; op < 256; ++op) {
    const bool prefix = op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD;
    if (!prefix) {
      EXPECT_EQ(f.At(0x8000, {op, 0, 0, 0}).text.rfind("Unknown!", 0), std::string::npos) << op;
    }
    EXPECT_EQ(f.At(0x8000, {0xCB, op}).text.rfind("Unknown!", 0), std::string::npos) << op;
    // An unknown pair such as DD DD above is two bytes long, so length 4 means the whole DD CB
    // form was taken.
    EXPECT_EQ(f.At(0x8000, {0xDD, 0xCB, 0, op}).length, 4) << op;
    EXPECT_EQ(f.At(0x8000, {0xFD, 0xCB, 0, op}).length, 4) << op;
  }
}

}  // namespace
