/*
 * Describes the register boxes as a table of rows and does their parsing, clamping and formatting.
 * The templates make one plain getter and setter for each field or flag bit, and a row carries
 * their addresses. EnterReg parses the text, clamps it to the row's range and calls the setter;
 * ShowReg calls the getter and formats by the row's show kind. Neither looks at the row's enabled
 * mark, so keeping the user out of a disabled box is the caller's task.
 */
#include "ui/z80_monitor_regs.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace {

// Getters and setters over a member of the register file or of the
// alternate set; the setter's value is already clamped to the field's range.
template <auto Field>
int Get(const Cpu& c) {
  return c.*Field;
}
template <auto Field>
void Set(Cpu& c, int v) {
  // The cast goes to the field's own type, whatever its width, and would cut a larger value
  // silently; the row's max must therefore fit the field.
  c.*Field = static_cast<std::remove_reference_t<decltype(c.*Field)>>(v);
}
template <auto Field>
int GetAlt(const Cpu& c) {
  return c.alt.*Field;
}
template <auto Field>
void SetAlt(Cpu& c, int v) {
  c.alt.*Field = static_cast<std::remove_reference_t<decltype(c.alt.*Field)>>(v);
}

// One bit of F or F'.
template <int kBit>
int GetFlag(const Cpu& c) {
  // The comparison turns the mask into 0 or 1, so bit 0x40 shows as 1, not 64.
  return (FlagsByte(c) & kBit) != 0;
}
template <int kBit>
void SetFlag(Cpu& c, int v) {
  // Flags are reached as a whole byte: it is read, one bit changed and the byte stored, which
  // keeps the other seven.
  SetFlagsByte(c, v ? FlagsByte(c) | kBit : FlagsByte(c) & ~kBit);
}
template <int kBit>
int GetAltFlag(const Cpu& c) {
  return (AltFlagsByte(c) & kBit) != 0;
}
template <int kBit>
void SetAltFlag(Cpu& c, int v) {
  SetAltFlagsByte(c, v ? AltFlagsByte(c) | kBit : AltFlagsByte(c) & ~kBit);
}

// Naming the member as a template argument leaves nothing to capture, so the row can hold ordinary
// function pointers.
template <auto Field>
constexpr RegRow Reg(const char* name, RegShow show, int max, bool enabled = true) {
  return {name, show, max, Get<Field>, Set<Field>, enabled};
}
template <auto Field>
constexpr RegRow Alt(const char* name, RegShow show, int max, bool enabled = true) {
  return {name, show, max, GetAlt<Field>, SetAlt<Field>, enabled};
}

template <int kBit>
constexpr RegRow Flag(const char* name, bool enabled = true) {
  return {name, RegShow::Dec, 1, GetFlag<kBit>, SetFlag<kBit>, enabled};
}
template <int kBit>
constexpr RegRow AltFlag(const char* name, bool enabled = true) {
  return {name, RegShow::Dec, 1, GetAltFlag<kBit>, SetAltFlag<kBit>, enabled};
}

constexpr RegShow kHex2 = RegShow::Hex2, kHex4 = RegShow::Hex4, kDec = RegShow::Dec;

}  // namespace

// IM, IFF1 and IFF2 clamp to 0..1: IM 2 cannot be set from the monitor.
const std::array<RegRow, kRegRowCount> kRegRows = {{
    Reg<&Cpu::A>("A", kHex2, 255),    Reg<&Cpu::B>("B", kHex2, 255),
    Reg<&Cpu::C>("C", kHex2, 255),    Reg<&Cpu::D>("D", kHex2, 255),
    Reg<&Cpu::E>("E", kHex2, 255),    Reg<&Cpu::H>("H", kHex2, 255),
    Reg<&Cpu::L>("L", kHex2, 255),    Alt<&AltRegs::A>("A'", kHex2, 255),
    Alt<&AltRegs::B>("B'", kHex2, 255),   Alt<&AltRegs::C>("C'", kHex2, 255),
    Alt<&AltRegs::D>("D'", kHex2, 255),   Alt<&AltRegs::E>("E'", kHex2, 255),
    Alt<&AltRegs::H>("H'", kHex2, 255),   Alt<&AltRegs::L>("L'", kHex2, 255),
    Flag<kSF>("SF"),     Flag<kZF>("ZF"),
    Flag<kYF>("YF", false),    Flag<kHF>("HF"),
    Flag<kXF>("XF", false),    Flag<kPF>("PF"),
    Flag<kNF>("NF"),     Flag<kCF>("CF"),
    AltFlag<kSF>("SF'"),    AltFlag<kZF>("ZF'"),
    AltFlag<kYF>("YF'", false),   AltFlag<kHF>("HF'"),
    AltFlag<kXF>("XF'", false),   AltFlag<kPF>("PF'"),
    AltFlag<kNF>("NF'"),    AltFlag<kCF>("CF'"),
    Reg<&Cpu::IX>("IX", kHex4, 0xFFFF), Reg<&Cpu::SP>("SP", kHex4, 0xFFFF),
    Reg<&Cpu::IY>("IY", kHex4, 0xFFFF), Reg<&Cpu::PC>("PC", kHex4, 0xFFFF),
    Reg<&Cpu::I>("I", kHex2, 255),    Reg<&Cpu::R>("R", kHex2, 255),
    Reg<&Cpu::IFF1>("IFF1", kDec, 1), Reg<&Cpu::IFF2>("IFF2", kDec, 1),
    Reg<&Cpu::IM>("IM", kDec, 1),
}};

// The match is exact, with case and prime mark: "A" and "A'" are different rows.
int RegRowIndex(std::string_view name) {
  for (int i = 0; i < kRegRowCount; ++i)
    if (name == kRegRows[i].name) return i;
  return -1;
}

namespace {

std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::optional<int64_t> ParseBase(std::string_view text, int base) {
  text = Trim(text);
  // Checked after trimming, so a text of blanks alone counts as empty and not as zero.
  if (text.empty()) return std::nullopt;
  constexpr int64_t kMax = INT32_MAX;
  int64_t v = 0;
  for (char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (base == 16 && ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else
      return std::nullopt;
    // Capping at each digit keeps the product small enough for 64 bits however long the text is.
    // The loop still runs to the end, so a bad character after the cap is reached rejects the
    // whole text.
    v = std::min(v * base + d, kMax);
  }
  return v;
}

}  // namespace

std::optional<int64_t> ParseHex(std::string_view text) { return ParseBase(text, 16); }
std::optional<int64_t> ParseDec(std::string_view text) { return ParseBase(text, 10); }

std::string ShowReg(const RegRow& row, const Cpu& c) {
  char b[16];
  // The value may be wider than the box: a PC of 0x10000 shows as "0000".
  const int v = row.get(c);
  switch (row.show) {
    case RegShow::Hex2: std::snprintf(b, sizeof b, "%02X", v); break;
    // PC and SP may stand one past 0xFFFF until their next memory access wraps them.
    case RegShow::Hex4: std::snprintf(b, sizeof b, "%04X", v & 0xFFFF); break;
    case RegShow::Dec: std::snprintf(b, sizeof b, "%d", v); break;
  }
  return b;
}

void EnterReg(const RegRow& row, Cpu& c, std::string_view text) {
  // Clamping comes before narrowing to int. "1FF" in an 8-bit box is 511 and stores 255; "-5" is
  // no hexadecimal number here, so it stores 0. Decimal boxes are read as hexadecimal too, which
  // makes no difference while their max is 1.
  row.set(c, static_cast<int>(std::clamp<int64_t>(ParseHexEntry(text), 0, row.max)));
}
