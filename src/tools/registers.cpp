/*
 * Builds one constant table that ties each register name to a largest value and a getter and
 * setter on the Cpu, which callers search by name or walk from begin to end.
 */
#include "tools/registers.h"

#include <algorithm>
#include <iterator>

namespace {

// The setter keeps the low eight bits, so 0x1FF is stored as 0xFF; the lambdas capture nothing,
// which lets them convert to the row's plain function pointers.
#define BYTE_REG(NAME, FIELD) \
  {NAME, 255, [](const Cpu& c) { return int(c.FIELD); }, [](Cpu& c, int v) { c.FIELD = uint8_t(v); }}
#define BIT_REG(NAME, FIELD) \
  {NAME, 1, [](const Cpu& c) { return int(c.FIELD); }, [](Cpu& c, int v) { c.FIELD = uint8_t(v); }}
// PC and SP may stand one past 0xFFFF until their next memory access wraps them.
#define WRAPPED_REG(NAME, FIELD) \
  {NAME, 0xFFFF, [](const Cpu& c) { return c.FIELD & 0xFFFF; }, [](Cpu& c, int v) { c.FIELD = v; }}
// The setter stores the value unmasked and does not compare it with MAX, which the row only
// carries for its users.
#define WORD_REG(NAME, FIELD, MAX) \
  {NAME, MAX, [](const Cpu& c) { return int(c.FIELD); }, [](Cpu& c, int v) { c.FIELD = v; }}

// Row order is output order: DumpRegs walks the table from front to back.
const RegisterRow kRows[] = {
    BYTE_REG("A", A),
    {"F", 255, [](const Cpu& c) { return FlagsByte(c); }, [](Cpu& c, int v) { SetFlagsByte(c, v); }},
    BYTE_REG("B", B), BYTE_REG("C", C), BYTE_REG("D", D), BYTE_REG("E", E), BYTE_REG("H", H),
    BYTE_REG("L", L),
    BYTE_REG("A'", alt.A),
    {"F'", 255, [](const Cpu& c) { return AltFlagsByte(c); }, [](Cpu& c, int v) { SetAltFlagsByte(c, v); }},
    BYTE_REG("B'", alt.B), BYTE_REG("C'", alt.C), BYTE_REG("D'", alt.D), BYTE_REG("E'", alt.E),
    BYTE_REG("H'", alt.H), BYTE_REG("L'", alt.L),
    WORD_REG("IX", IX, 0xFFFF), WORD_REG("IY", IY, 0xFFFF), WRAPPED_REG("SP", SP),
    WRAPPED_REG("PC", PC), WORD_REG("I", I, 255), WORD_REG("R", R, 255), WORD_REG("IM", IM, 2),
    BIT_REG("IFF1", IFF1), BIT_REG("IFF2", IFF2),
};

}  // namespace

// The match is exact and case-sensitive, so "A" and "A'" are different rows; an unknown name gives
// nullptr.
const RegisterRow* FindRegister(const std::string& name) {
  auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const RegisterRow& r) { return name == r.name; });
  return it == std::end(kRows) ? nullptr : it;
}
const RegisterRow* RegisterRowsBegin() { return std::begin(kRows); }
const RegisterRow* RegisterRowsEnd() { return std::end(kRows); }
