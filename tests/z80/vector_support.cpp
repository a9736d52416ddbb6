/*
 * Connects the vector tests to the emulated machine and bends the vectors' expectations to how
 * that machine behaves. A test loads a state into the rig, runs the machine and reads the state
 * back, while the expected state is adjusted from the opcode bytes, the starting state and the
 * number of passes. The opcode tables decide which instructions count as missing and which
 * prefixes have no effect. States are finally compared through their printed form, so the
 * formatting is part of the comparison.
 */
#include "vector_support.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "hw/memory.h"
#include "z80/alu.h"

namespace vec {

namespace {

// The ED opcodes the machine's processor has, the nine mended block
// instructions (CPD, CPDR, INI, INIR, IND, INDR, OUTD, OTIR, OTDR) included.
const std::set<int> kEdPage = {
    0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x78, 0x41, 0x49, 0x51, 0x59, 0x61, 0x69, 0x79,
    0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A, 0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B,
    0x6B, 0x7B, 0x44, 0x45, 0x4D, 0x46, 0x56, 0x5E, 0x47, 0x4F, 0x57, 0x5F, 0x67, 0x6F,
    0xA0, 0xA8, 0xA1, 0xA9, 0xA2, 0xAA, 0xA3, 0xAB, 0xB0, 0xB8, 0xB1, 0xB9, 0xB2, 0xBA,
    0xB3, 0xBB};
// The IX/IY opcodes both index pages have.
const std::set<int> kIndexPage = {
    0x09, 0x19, 0x29, 0x39, 0x21, 0x22, 0x2A, 0x23, 0x2B, 0x34, 0x35, 0x36, 0x46, 0x4E,
    0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x86, 0x8E,
    0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE, 0xE1, 0xE3, 0xE5, 0xE9, 0xF9};
// LD E,IXH, LD IXH,D, LD A,IXH, and the mended LD IXH,n and LD IXL,A.
const std::set<int> kDdOnly = {0x5C, 0x62, 0x7C, 0x26, 0x6F};
// The Z80's forms on the index register's halves (IXH/IXL, IYH/IYL).
const std::set<int> kHalves = {
    0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D, 0x60, 0x61,
    0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x7C, 0x7D, 0x84, 0x85,
    0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD};

int Bit(int v, int n) { return v >> n & 1; }

}  // namespace

std::string Tally::Report(const std::string& set) const {
  std::ostringstream o;
  // Exceptions with a zero count are left out. The names are indexed by exception number, so they
  // must stay in the order of the enumeration.
  o << set << ": " << run << " vectors run, " << passed << " passed; excepted:";
  for (int e = 0; e < kCount; ++e)
    if (excepted[e]) o << " " << kExceptionNames[e] << " " << excepted[e] << ";";
  return o.str();
}

bool IsMissing(const std::vector<int>& b) {
  if (b.empty()) return true;
  switch (b[0]) {
    // Within the CB page only 30 to 37 are missing.
    case 0xCB: return b.size() > 1 && b[1] >= 0x30 && b[1] <= 0x37;
    case 0xED: return b.size() < 2 || !kEdPage.count(b[1]);
    case 0xDD:
    case 0xFD: {
      if (b.size() < 2) return true;
      // Bytes come without the displacement, so b[2] is the opcode. Only the forms with low bits 6
      // exist, except 36: DD CB 46 is present, DD CB 40 is missing.
      if (b[1] == 0xCB) return b.size() < 3 || (b[2] & 7) != 6 || b[2] == 0x36;
      if (kIndexPage.count(b[1])) return false;
      if (b[0] == 0xDD) return !kDdOnly.count(b[1]);
      // FD F0 to FD F3 are not reported as missing, because IsTrap picks them out separately.
      return !(b[1] >= 0xF0 && b[1] <= 0xF3);
    }
    default: return false;
  }
}

std::vector<int> WithoutIdlePrefixes(const std::vector<int>& b) {
  // Prefixes are dropped from the front until one has an effect on the next byte. DD 00 becomes
  // 00, and DD FD 09 becomes FD 09 because 09 has an index form. The last byte is always kept.
  size_t i = 0;
  while (i + 1 < b.size() && (b[i] == 0xDD || b[i] == 0xFD) && b[i + 1] != 0xCB && !kIndexPage.count(b[i + 1]) &&
         !kHalves.count(b[i + 1]))
    ++i;
  return std::vector<int>(b.begin() + static_cast<long>(i), b.end());
}

bool IsTrap(const std::vector<int>& b) {
  return b.size() >= 2 && b[0] == 0xFD && b[1] >= 0xF0 && b[1] <= 0xF3;
}

Rig::Rig(bool fullZ80) {
  m.host = &host;
  m.options.fullZ80 = fullZ80;
  m.options.noRom = true;           // a reset by a missing opcode must not look for ROM files
  m.options.crtIntEnable = false;   // no interrupt sources: the vectors run without interrupts
  m.options.soundIntEnabled = false;
  SetPortElement(m, 2, 0xB0);       // U0..U3: Z80 address a is image byte a
  // The snapshot is taken after the memory mapping is set, so that RestorePorts brings back that
  // mapping too.
  ports_ = m.ports;
  crtc_ = m.crtc;
}

void Rig::RestorePorts() {
  m.ports = ports_;
  m.crtc = crtc_;
  // The page map has to be rebuilt after the ports are copied back, or it would still reflect the
  // ports an instruction wrote.
  RefreshPageMap(m);
}

uint8_t Rig::PortAnswer(uint8_t port) {
  // Restoring first gives the answer a freshly loaded case would get. Restoring afterwards undoes
  // any effect the read itself had.
  RestorePorts();
  const uint8_t v = PortIn(m, port);
  RestorePorts();
  return v;
}

void Rig::Load(const State& s) {
  RestorePorts();
  Cpu& c = m.cpu;
  // A fresh Cpu clears whatever the state does not cover. Memory is left alone, so callers write
  // it themselves.
  c = Cpu{};
  c.A = static_cast<uint8_t>(s.A);
  SetFlagsByte(c, s.F);
  c.B = static_cast<uint8_t>(s.B); c.C = static_cast<uint8_t>(s.C);
  c.D = static_cast<uint8_t>(s.D); c.E = static_cast<uint8_t>(s.E);
  c.H = static_cast<uint8_t>(s.H); c.L = static_cast<uint8_t>(s.L);
  c.alt.A = static_cast<uint8_t>(s.AF_ >> 8);
  SetAltFlagsByte(c, s.AF_ & 0xFF);
  c.alt.B = static_cast<uint8_t>(s.BC_ >> 8); c.alt.C = static_cast<uint8_t>(s.BC_);
  c.alt.D = static_cast<uint8_t>(s.DE_ >> 8); c.alt.E = static_cast<uint8_t>(s.DE_);
  c.alt.H = static_cast<uint8_t>(s.HL_ >> 8); c.alt.L = static_cast<uint8_t>(s.HL_);
  c.IX = s.IX; c.IY = s.IY; c.SP = s.SP; c.PC = s.PC;
  c.I = s.I; c.R = s.R; c.IM = s.IM;
  c.IFF1 = static_cast<uint8_t>(s.IFF1); c.IFF2 = static_cast<uint8_t>(s.IFF2);
  c.WZ = s.WZ;
  // Only bits 5 and 3 of Q are kept, and AdjustExpected masks the wanted Q in the same way.
  c.Q = static_cast<uint8_t>(s.Q & 0x28);
  // Starting from 0 makes the frame clock equal to the T-states of the case.
  c.frameClock = 0;
  c.running = 0;
  host.messages.clear();
}

State Rig::Read() const {
  const Cpu& c = m.cpu;
  State s;
  s.A = c.A; s.F = FlagsByte(c);
  s.B = c.B; s.C = c.C; s.D = c.D; s.E = c.E; s.H = c.H; s.L = c.L;
  s.AF_ = c.alt.A << 8 | AltFlagsByte(c);
  s.BC_ = c.alt.B << 8 | c.alt.C; s.DE_ = c.alt.D << 8 | c.alt.E; s.HL_ = c.alt.H << 8 | c.alt.L;
  // SP and PC are cut to 16 bits, so a value that ran past FFFF compares as the wrapped address.
  s.IX = c.IX; s.IY = c.IY; s.SP = c.SP & 0xFFFF; s.PC = c.PC & 0xFFFF;
  s.I = c.I; s.R = c.R; s.IM = c.IM; s.IFF1 = c.IFF1; s.IFF2 = c.IFF2;
  s.WZ = c.WZ; s.Q = c.Q;
  return s;
}

uint32_t AdjustExpected(const std::vector<int>& prefixed, bool fullZ80, const State& init, int passes, State& x,
                        int inValue, int harnessIn, const std::function<int(int)>& peek,
                        const std::function<void(int, int)>& poke) {
  // A DD or FD before an opcode without an index form only delays it.
  const std::vector<int> bytes = WithoutIdlePrefixes(prefixed);
  // The number of dropped prefixes, needed to find the address of the opcode itself.
  const int idle = static_cast<int>(prefixed.size() - bytes.size());
  uint32_t applied = 0;
  // Marks an exception only when the value really changes, so the tally does not count cases where
  // machine and vector agree anyway.
  auto set = [&](int& field, int value, Exception e) {
    if (field != value) applied |= 1u << e;
    field = value;
  };
  // The mask 3B keeps the other five flag bits. A zero byte sets bit 6 and leaves bit 7 clear.
  auto szp = [](int f, int v) {  // F with SF, ZF, PF taken from the byte v
    return (f & 0x3B) | (v & 0x80) | (v == 0) << 6 | Parity(v) << 2;
  };
  const bool ed = bytes.size() == 2 && bytes[0] == 0xED;
  const int op = bytes.back();
  const bool plain = bytes.size() == 1;

  set(x.R, (init.R + passes) & 0xFF, kRCount);
  // R is expected to rise by one per pass over all eight bits, so 7F becomes 80. LD R,A overrides
  // that with A + 1, so this must follow the general rule.
  if (ed && op == 0x4F) set(x.R, (init.A + 1) & 0xFF, kLdRA);
  // A receives R as it was before the instruction, and SF and ZF follow that same byte.
  if (ed && op == 0x5F) {
    set(x.A, init.R, kRCount);
    set(x.F, (x.F & 0x3F) | (init.R & 0x80) | (init.R == 0) << 6, kRCount);
    if (fullZ80) x.Q = x.F = (x.F & ~0x28) | (init.R & 0x28);
  }
  // PC is expected to stay on the HALT opcode: with one idle prefix that is the starting PC + 1.
  if (plain && op == 0x76) set(x.PC, (init.PC + idle) & 0xFFFF, kHaltPC);
  if (!fullZ80 && plain && op == 0xF5) {
    // The low byte of the pushed pair lies at SP - 2, wrapping at 64 KB. It is stored without bits
    // 5 and 3, so FF becomes D7.
    const int a = (init.SP - 2) & 0xFFFF, v = peek(a);
    if ((v & 0xD7) != v) applied |= 1u << kPushAF;
    poke(a, v & 0xD7);
  }
  // When the table has no row for A with the N, C and H flags, A and the carry stay as they were,
  // and SF, ZF and PF are taken from the unchanged A.
  if (!fullZ80 && plain && op == 0x27 && !FindDaaRow(init.A, Bit(init.F, 1), Bit(init.F, 0), Bit(init.F, 4))) {
    set(x.A, init.A, kDaaRows);
    set(x.F, szp((x.F & ~1) | (init.F & 1), init.A), kDaaRows);
  }
  if (inValue >= 0) {
    if (harnessIn != inValue) applied |= 1u << kInPort;
    // This form loads A without touching the flags, unlike the ED forms below.
    if (plain && op == 0xDB) x.A = inValue;
    if (ed && op < 0x80) {
      // Bits 3 to 5 of the opcode choose the register: ED 78 gives index 7, which is A. Index 6
      // has no register, so only the flags change.
      int* regs[8] = {&x.B, &x.C, &x.D, &x.E, &x.H, &x.L, nullptr, &x.A};
      if (int* r = regs[op >> 3 & 7]) *r = inValue;
      x.F = szp(x.F, inValue);
      if (fullZ80) x.Q = x.F = (x.F & ~0x28) | (inValue & 0x28);
    }
    if (ed && (op == 0xA2 || op == 0xAA || op == 0xB2 || op == 0xBA)) {
      // Bit 3 of the opcode selects the downward forms. Each pass stores one byte, starting at the
      // initial HL and wrapping, so two passes down from 0000 write 0000 and FFFF.
      const int dir = (op & 0x08) ? -1 : 1, hl = init.H << 8 | init.L;
      for (int k = 0; k < passes; ++k) poke((hl + dir * k) & 0xFFFF, inValue);
    }
  }
  if (ed && (op & 0xE4) == 0xA0 && (op & 3) >= 2) {  // INI, OUTI and their kin
    // Both flags are worked out from B after its decrement: HF is set when the low digit borrowed
    // (10 to 0F), PF when B went from 80 to 7F. The carry comes from the starting flags.
    const int hf = (x.B & 0x0F) == 0x0F, pf = ((x.B + 1) & 0xFF) == 0x80;
    set(x.F, (x.F & 0xE8) | hf << 4 | pf << 2 | 1 << 1 | (init.F & 1), kIoBlockFlags);
  }
  // Done last so that it also covers flags rewritten above. YF and XF keep their starting values,
  // except after POP AF and EX AF,AF', which load the whole F.
  if (!fullZ80 && !(plain && (op == 0xF1 || op == 0x08))) set(x.F, (x.F & 0xD7) | (init.F & 0x28), kYfXf);
  x.Q &= 0x28;
  return applied;
}

void IgnoreHidden(bool fullZ80, const State& want, State& got) {
  // With the setting on, both fields take part in the comparison. Otherwise they are copied from
  // the wanted state and cannot cause a mismatch.
  if (fullZ80) return;
  got.WZ = want.WZ;
  got.Q = want.Q;
}

std::string Describe(const State& s) {
  char buf[256];
  // The widths are minimums, so a value too large for its register prints extra digits and fails
  // the comparison. A field added to State must be added here as well, or it will not be compared.
  std::snprintf(buf, sizeof buf,
                "AF %02X%02X BC %02X%02X DE %02X%02X HL %02X%02X AF' %04X BC' %04X DE' %04X HL' %04X "
                "IX %04X IY %04X SP %04X PC %04X I %02X R %02X IM %d IFF %d%d WZ %04X Q %02X",
                s.A, s.F, s.B, s.C, s.D, s.E, s.H, s.L, s.AF_, s.BC_, s.DE_, s.HL_, s.IX, s.IY, s.SP,
                s.PC, s.I, s.R, s.IM, s.IFF1, s.IFF2, s.WZ, s.Q);
  return buf;
}

}  // namespace vec
