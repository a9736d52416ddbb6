// The flag helpers on their edge cases, one table per helper family.

#include <gtest/gtest.h>

#include <functional>

#include "core/machine.h"
#include "z80/alu.h"

namespace {

// Expected flags as text, "SZHPNC" order, '-' for a flag the row does not check.
void ExpectFlags(const Cpu& c, const char* want, const std::string& row) {
  // Each flag is kept as its own 0 or 1 byte in Cpu, so it can be compared directly with a digit
  // of the text. The order here must stay that of the "SZHPNC" literal below, or a failure names
  // the wrong flag.
  const uint8_t got[6] = {c.SF, c.ZF, c.HF, c.PF, c.NF, c.CF};
  for (int i = 0; i < 6; ++i)
    if (want[i] != '-') {
      EXPECT_EQ(got[i], want[i] - '0') << row << " flag " << "SZHPNC"[i];
    }
}

// One case for a helper that works on A through a reference. cf is the carry before the call,
// result is what A holds afterwards.
struct AccRow {
  const char* name;
  void (*op)(Machine&, uint8_t&, int);
  int a, n, cf;
  int result;
  const char* flags;  // S Z H P N C
};

TEST(Alu, EightBitOperationsOnA) {
  // A lambda without captures converts to the plain function pointer that AccRow stores, which
  // lets CP share the table.
  const auto cp8 = [](Machine& m, uint8_t& A, int n) { Cp8(m, A, n); };  // reads A only
  // PF means overflow in the arithmetic rows and even parity in the logical ones: 7F+1 leaves the
  // signed range, so P is 1, while F0 AND 3C gives 30 with two bits set, so P is 1 as well. AND
  // sets HF, OR and XOR clear it. SBC 00-7F-1 comes to -80 hex, stored as 80 with a borrow in CF.
  const AccRow rows[] = {
      {"ADD 7F+1", Add8, 0x7F, 0x01, 0, 0x80, "101100"},
      {"ADD FF+1", Add8, 0xFF, 0x01, 0, 0x00, "011001"},
      {"ADC 00+0F+1", Adc8, 0x00, 0x0F, 1, 0x10, "--1-00"},
      {"ADC 7F+0+1", Adc8, 0x7F, 0x00, 1, 0x80, "101100"},
      {"SUB 80-1", Sub8, 0x80, 0x01, 0, 0x7F, "001110"},
      {"SUB 00-1", Sub8, 0x00, 0x01, 0, 0xFF, "101011"},
      {"SBC 00-7F-1", Sbc8, 0x00, 0x7F, 1, 0x80, "10-011"},
      {"SBC 10-0F-1", Sbc8, 0x10, 0x0F, 1, 0x00, "011010"},
      {"CP equal", cp8, 0x42, 0x42, 1, 0x42, "010010"},
      {"CP below", cp8, 0x10, 0x20, 0, 0x10, "100011"},
      {"AND", And8, 0xF0, 0x3C, 1, 0x30, "001100"},
      {"AND zero", And8, 0xF0, 0x0F, 1, 0x00, "011100"},
      {"OR", Or8, 0x80, 0x01, 1, 0x81, "100100"},
      {"XOR self", Xor8, 0x5A, 0x5A, 1, 0x00, "010100"},
      {"XOR odd", Xor8, 0x01, 0x00, 1, 0x01, "000000"},
  };
  for (const AccRow& r : rows) {
    // A new machine for each row keeps the flags of one case out of the next.
    Machine m;
    m.cpu.A = static_cast<uint8_t>(r.a);
    m.cpu.CF = static_cast<uint8_t>(r.cf);
    r.op(m, m.cpu.A, r.n);
    EXPECT_EQ(m.cpu.A, r.result) << r.name;
    ExpectFlags(m.cpu, r.flags, r.name);
  }
}

// These helpers take the operand by value and return the result, so the test looks at the return
// value and at the flags, not at a register.
struct ByteRow {
  const char* name;
  std::function<uint8_t(Machine&, int)> op;
  int x, cf;
  int result;
  const char* flags;
};

TEST(Alu, SingleOperandOperations) {
  // The rows with a carry tell the rotates apart: RLC 80 brings bit 7 round to bit 0 and gives 01,
  // but RL 80 with CF 0 shifts the old carry in and gives 00. SRA repeats the sign bit (80 to C0),
  // SRL puts in a 0 (80 to 40). INC and DEC must leave CF as it was, which DEC 01 with CF 1 shows.
  const ByteRow rows[] = {
      {"INC FF", Inc8, 0xFF, 1, 0x00, "01100" "1"},  // CF unchanged
      {"INC 7F", Inc8, 0x7F, 0, 0x80, "101100"},
      {"DEC 80", Dec8, 0x80, 0, 0x7F, "001110"},
      {"DEC 01", Dec8, 0x01, 1, 0x00, "010011"},
      {"DEC 00", Dec8, 0x00, 0, 0xFF, "101010"},
      {"RLC 80", Rlc, 0x80, 0, 0x01, "000001"},
      {"RRC 01", Rrc, 0x01, 0, 0x80, "100001"},
      {"RL 80 CF0", Rl, 0x80, 0, 0x00, "010101"},
      {"RL 00 CF1", Rl, 0x00, 1, 0x01, "000000"},
      {"RR 01 CF1", Rr, 0x01, 1, 0x80, "100001"},
      {"SLA 81", Sla, 0x81, 0, 0x02, "000001"},
      {"SRA 80", Sra, 0x80, 1, 0xC0, "100100"},
      {"SRA 01", Sra, 0x01, 0, 0x00, "010101"},
      {"SRL 01", Srl, 0x01, 0, 0x00, "010101"},
      {"SRL 80", Srl, 0x80, 1, 0x40, "000000"},
  };
  for (const ByteRow& r : rows) {
    Machine m;
    m.cpu.CF = static_cast<uint8_t>(r.cf);
    EXPECT_EQ(r.op(m, r.x), r.result) << r.name;
    ExpectFlags(m.cpu, r.flags, r.name);
  }
}

TEST(Alu, BitOperations) {
  // PF follows ZF for BIT, and SF is set only when bit 7 is the one tested and is 1: bit 7 of 80
  // gives S 1, Z 0, P 0.
  struct Row {
    int x, b;
    const char* flags;
  } rows[] = {
      {0x80, 7, "10100-"}, {0x08, 3, "00100-"}, {0x00, 7, "01110-"}, {0xFE, 0, "01110-"},
  };
  for (const Row& r : rows) {
    Machine m;
    // BIT must not touch CF, so it starts at 1 and is checked apart from the text, whose last
    // place is '-'.
    m.cpu.CF = 1;
    BitTest(m, r.x, r.b, 0xFF);
    const std::string name = "BIT " + std::to_string(r.b) + " of " + std::to_string(r.x);
    ExpectFlags(m.cpu, r.flags, name);
    EXPECT_EQ(m.cpu.CF, 1) << name;
  }
  EXPECT_EQ(SetBit(0x00, 7), 0x80);
  EXPECT_EQ(ResBit(0xFF, 0), 0xFE);
  EXPECT_EQ(TestBit(0x8000, 15), 1);
  EXPECT_EQ(Signed8(0x80), -128);
  EXPECT_EQ(Signed16(0xFFFF), -1);
  // Parity is 1 for an even number of set bits: 0 has none, 07 has three.
  EXPECT_EQ(Parity(0), 1);
  EXPECT_EQ(Parity(0x07), 0);
}

TEST(Alu, SixteenBitArithmetic) {
  // hl and cf are loaded before the call, v is the operand, and result is HL afterwards.
  struct Row {
    const char* name;
    void (*op)(Machine&, int);
    int hl, v, cf, result;
    const char* flags;
  } rows[] = {
      {"ADC 7FFF+0+1", Adc16, 0x7FFF, 0x0000, 1, 0x8000, "101100"},
      {"ADC FFFF+1", Adc16, 0xFFFF, 0x0001, 0, 0x0000, "011001"},
      {"SBC 1000-1", Sbc16, 0x1000, 0x0001, 0, 0x0FFF, "001010"},
      {"SBC 8000-0-1", Sbc16, 0x8000, 0x0000, 1, 0x7FFF, "001110"},
      {"SBC 0-0-1", Sbc16, 0x0000, 0x0000, 1, 0xFFFF, "101011"},
      {"ADD 0FFF+1", AddHL, 0x0FFF, 0x0001, 0, 0x1000, "111100"},
      {"ADD FFFF+1", AddHL, 0xFFFF, 0x0001, 0, 0x0000, "111101"},
  };
  for (const auto& r : rows) {
    Machine m;
    SetHL(m.cpu, r.hl);
    m.cpu.CF = static_cast<uint8_t>(r.cf);
    // ADD HL must keep S, Z and P, so its rows expect these ones back. ADC and SBC work all three
    // out afresh, and their rows expect zeros where a stale 1 would show. The half carry comes out
    // of bit 11, as in 0FFF+1.
    m.cpu.SF = m.cpu.ZF = m.cpu.PF = 1;
    r.op(m, r.v);
    EXPECT_EQ(HL(m.cpu), r.result) << r.name;
    ExpectFlags(m.cpu, r.flags, r.name);
  }
  Machine m;
  m.cpu.IX = 0x8000;
  AddIX(m, 0x8000);
  EXPECT_EQ(m.cpu.IX, 0);
  EXPECT_EQ(m.cpu.CF, 1);
}

// DAA after BCD sums and differences, including the half carry the
// published instruction leaves; rows outside the table keep A and CF.
TEST(Alu, DecimalAdjust) {
  // a is the raw binary sum or difference, nf, hf and cf the flags it left. For 15+27 the sum is
  // 3C; the low digit C is over 9, so 06 is added and A becomes 42. For 99+01 the sum 9A needs 66,
  // which wraps A to 00 and sets CF.
  struct Row {
    const char* name;
    int a, nf, hf, cf;
    int result;
    const char* flags;
  } rows[] = {
      {"15+27", 0x3C, 0, 0, 0, 0x42, "001100"},
      {"42-15", 0x2D, 1, 1, 0, 0x27, "000110"},
      {"99+01", 0x9A, 0, 0, 0, 0x00, "011101"},
      {"no adjust", 0x45, 0, 0, 0, 0x45, "000000"},
      {"carry row", 0x15, 0, 0, 1, 0x75, "000001"},
      {"half carry, low 0-3", 0x92, 0, 1, 0, 0x98, "100000"},
      {"sub, half borrow cleared", 0x0F, 1, 1, 0, 0x09, "000110"},
      {"sub, low nibble 6", 0x06, 1, 1, 0, 0x00, "010110"},
      {"sub, HF kept below 6 (outside the table)", 0x03, 1, 1, 0, 0x03, "001110"},
      {"outside the table", 0x9F, 1, 0, 0, 0x9F, "100110"},
  };
  for (const auto& r : rows) {
    Machine m;
    Cpu& c = m.cpu;
    c.A = static_cast<uint8_t>(r.a);
    c.NF = static_cast<uint8_t>(r.nf);
    c.HF = static_cast<uint8_t>(r.hf);
    c.CF = static_cast<uint8_t>(r.cf);
    Daa(m, m.cpu.A);
    EXPECT_EQ(c.A, r.result) << r.name;
    ExpectFlags(c, r.flags, r.name);
  }
}

// With "Full Z80" the values outside the table follow the Z80's rule, and
// that rule gives every row of the table its own correction and carry.
TEST(Alu, DecimalAdjustFullZ80) {
  // v packs one whole input: A in bits 0 to 7, NF in bit 8, HF in bit 9, CF in bit 10. 0x23C is A
  // 3C with HF set.
  for (int v = 0; v < 0x800; ++v) {
    const int a = v & 0xFF, nf = v >> 8 & 1, hf = v >> 9 & 1, cf = v >> 10 & 1;
    Machine m;
    m.options.fullZ80 = true;
    Cpu& c = m.cpu;
    c.A = static_cast<uint8_t>(a);
    c.NF = static_cast<uint8_t>(nf);
    c.HF = static_cast<uint8_t>(hf);
    c.CF = static_cast<uint8_t>(cf);
    Daa(m, m.cpu.A);
    // The low and high digits are judged separately on the value before correction: 9A gives 06
    // for its low digit and 60 for being over 99, together 66.
    int correction = ((a & 0x0F) > 9 || hf ? 0x06 : 0) | (a > 0x99 || cf ? 0x60 : 0);
    EXPECT_EQ(c.A, (nf ? a - correction : a + correction) & 0xFF) << v;
    EXPECT_EQ(c.CF, correction >= 0x60) << v;
    // The lookup gives null for a combination outside the table. A row stores the byte to add, so
    // a subtraction appears as its two's complement: minus 06 is FA. Note the argument order, CF
    // before HF.
    if (const DaaRow* row = FindDaaRow(a, nf, cf, hf)) {
      EXPECT_EQ(row->correction, (nf ? -correction : correction) & 0xFF) << v;
      EXPECT_EQ(row->newCF, correction >= 0x60) << v;
    }
  }
}

// No helper ever writes YF or XF, whatever they hold.
TEST(Alu, HelpersLeaveYfAndXf) {
  // Both values are tried, since a helper that clears the flags passes with 0 and one that sets
  // them passes with 1.
  for (int yx : {0, 1}) {
    Machine m;
    Cpu& c = m.cpu;
    c.YF = c.XF = static_cast<uint8_t>(yx);
    // 28 has just bits 5 and 3 set, the places of YF and XF in the flags byte, so a helper copying
    // them from its operand would show.
    for (int v : {0x00, 0x0F, 0x28, 0x7F, 0x80, 0xFF}) {
      Add8(m, c.A, v); Adc8(m, c.A, v); Sub8(m, c.A, v); Sbc8(m, c.A, v); And8(m, c.A, v); Or8(m, c.A, v); Xor8(m, c.A, v);
      Cp8(m, c.A, v);
      Inc8(m, v); Dec8(m, v); Rlc(m, v); Rrc(m, v); Rl(m, v); Rr(m, v); Sla(m, v); Sra(m, v); Srl(m, v);
      BitTest(m, v, 3, 0xFF); BitTest(m, v, 5, 0xFF); AddHL(m, v * 0x101); AddIX(m, v); AddIY(m, v);
      Adc16(m, v * 0x101); Sbc16(m, v * 0x101); Daa(m, m.cpu.A); Rld(m); Rrd(m); InC(m);
    }
    EXPECT_EQ(c.YF, yx);
    EXPECT_EQ(c.XF, yx);
  }
}

TEST(Alu, PairStepsWrap) {
  uint8_t hi = 0x12, lo = 0xFF;
  IncPair(hi, lo);
  EXPECT_EQ(hi << 8 | lo, 0x1300);
  hi = 0, lo = 0;
  DecPair(hi, lo);
  EXPECT_EQ(hi << 8 | lo, 0xFFFF);
  // This overload keeps the 16-bit value in an int, which does not wrap by itself: FFFF+1 must
  // become 0, not 10000.
  int sp = 0xFFFF;
  IncPair(sp);
  EXPECT_EQ(sp, 0);
  DecPair(sp);
  EXPECT_EQ(sp, 0xFFFF);
}

}  // namespace
