// The FUSE processor vectors: every case whose instruction the machine's
// processor has, run pass by pass until the frame clock reaches the case's
// run length, comparing registers, all 64 KB of memory and the T-states.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vector_support.h"

namespace {

namespace fs = std::filesystem;
const fs::path kDir = fs::path(KV_SHARED_DIR) / "z80-tests" / "fuse";

// Both readers fill this type. In an input case, memory holds the blocks to load and tstates the
// least time to run. In an expected case, memory holds the blocks that differ afterwards and
// tstates the exact clock. Only ReadExpected fills portReads.
struct Case {
  std::string name;
  vec::State s;
  int memptr = 0, tstates = 0;
  std::vector<std::pair<int, std::vector<int>>> memory;
  std::vector<std::pair<int, int>> portReads;  // (port, byte) of the PR events
};

// Register lines 1 and 2 of either file.
bool ReadRegisters(std::istream& in, Case& c) {
  // The register fields are hexadecimal, while the interrupt flip-flops, mode, halted flag and
  // T-states are decimal, hence the switch of base in mid-chain. The halted field is read just to
  // step over it.
  int af, bc, de, hl, iff1, iff2, im, halted;
  in >> std::hex >> af >> bc >> de >> hl >> c.s.AF_ >> c.s.BC_ >> c.s.DE_ >> c.s.HL_ >> c.s.IX >> c.s.IY >>
      c.s.SP >> c.s.PC >> c.memptr >> c.s.I >> c.s.R >> std::dec >> iff1 >> iff2 >> im >> halted >> c.tstates;
  // The main pairs come as 16-bit words and are split here: AF 12D7 gives A = 12 and F = D7. The
  // shadow pairs stay whole in the state.
  c.s.A = af >> 8; c.s.F = af & 0xFF; c.s.B = bc >> 8; c.s.C = bc & 0xFF;
  c.s.D = de >> 8; c.s.E = de & 0xFF; c.s.H = hl >> 8; c.s.L = hl & 0xFF;
  c.s.IFF1 = iff1; c.s.IFF2 = iff2; c.s.IM = im;
  c.s.WZ = c.memptr;
  // False when a field is absent or malformed, which ReadInputs takes as the end of the usable
  // data.
  return static_cast<bool>(in);
}

// "ADDR b0 b1 ... -1"
void ReadMemoryLine(std::istringstream& in, Case& c, const std::string& first) {
  // The caller has already taken the address from the stream in order to look at it, so it comes
  // in as text. The line "0000 06 bc -1" becomes address 0 with the bytes 06 and BC.
  std::vector<int> bytes;
  std::string w;
  while (in >> w && w != "-1") bytes.push_back(std::stoi(w, nullptr, 16));
  c.memory.emplace_back(std::stoi(first, nullptr, 16), bytes);
}

std::vector<Case> ReadInputs(const fs::path& p) {
  std::ifstream f(p);
  std::vector<Case> out;
  std::string name;
  // Extraction with >> skips blank lines between cases, so the next word found is a case name.
  while (f >> name) {
    Case c;
    c.name = name;
    if (!ReadRegisters(f, c)) break;
    std::string line;
    // Extraction stops in front of the newline, so this takes what is left of the register line
    // before the memory lines are read.
    std::getline(f, line);
    while (std::getline(f, line)) {
      std::istringstream in(line);
      std::string first;
      if (!(in >> first)) continue;
      // A line that starts with -1 ends the case. The -1 at the end of a memory line is consumed
      // by ReadMemoryLine instead.
      if (first == "-1") break;
      ReadMemoryLine(in, c, first);
    }
    out.push_back(c);
  }
  return out;
}

std::vector<Case> ReadExpected(const fs::path& p) {
  std::ifstream f(p);
  std::vector<Case> out;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty()) continue;
    Case c;
    c.name = line;
    std::string regs1;
    // Event lines are recognised by their leading space. The loop ends with the first register
    // line already in line, so that line must not be read again below.
    while (std::getline(f, line) && !line.empty() && line[0] == ' ') {
      std::istringstream ev(line);
      std::string time, type, port, data;
      ev >> time >> type >> port >> data;
      // Event types without a data field leave data empty, and std::stoi throws on an empty
      // string, so the numbers are converted for PR alone.
      if (type == "PR") c.portReads.emplace_back(std::stoi(port, nullptr, 16), std::stoi(data, nullptr, 16));
    }
    std::string regs2;
    std::getline(f, regs2);
    // The register line left over from the event loop is joined with the one after it, so that
    // ReadRegisters sees the same sequence of fields as in the input file.
    std::istringstream regs(line + " " + regs2);
    ReadRegisters(regs, c);
    // Here a blank line or the end of the file closes the memory list, not a line with -1 as in
    // the inputs.
    while (std::getline(f, line) && !line.empty()) {
      std::istringstream in(line);
      std::string first;
      in >> first;
      ReadMemoryLine(in, c, first);
    }
    out.push_back(c);
  }
  return out;
}

// "ddcb06_1" -> DD CB 06.
std::vector<int> BytesOf(const std::string& name) {
  // A name without an underscore is used whole, because find then returns npos and substr runs to
  // the end.
  const std::string hex = name.substr(0, name.find('_'));
  std::vector<int> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// States are equal when their printed forms are, so a mismatch can be seen in the failure text,
// which uses the same Describe.
bool Same(const vec::State& a, const vec::State& b) { return vec::Describe(a) == vec::Describe(b); }

// Every case the setting runs; with "Full Z80" off each missing opcode is
// run too, to see that it still reports itself and resets the machine.
void RunFuse(bool fullZ80) {
  if (!fs::exists(kDir / "tests.in")) GTEST_SKIP() << "no vectors at " << kDir;
  const std::vector<Case> inputs = ReadInputs(kDir / "tests.in");
  const std::vector<Case> expected = ReadExpected(kDir / "tests.expected");
  // Cases are paired by index, so both files must give the same number. The lower bound catches a
  // parse that stopped early in both.
  ASSERT_EQ(inputs.size(), expected.size());
  ASSERT_GT(inputs.size(), 1000u);

  vec::Rig rig(fullZ80);
  Machine& m = rig.m;
  uint8_t* mem = m.mem.image.data();
  vec::Tally tally;
  int reported = 0;
  auto fail = [&](const std::string& text) {
    // At most 40 failures are printed. Later mismatches still keep the case out of tally.passed,
    // so the final comparison fails regardless.
    if (++reported <= 40) ADD_FAILURE() << text;
  };

  std::vector<uint8_t> image(0x10000), want(0x10000);
  for (size_t n = 0; n < inputs.size(); ++n) {
    const Case& in = inputs[n];
    const Case& ex = expected[n];
    ASSERT_EQ(in.name, ex.name);
    const std::vector<int> bytes = BytesOf(in.name);
    if (vec::NotRun(bytes, fullZ80)) {
      // Cases that are not run are counted by reason. A trap is skipped altogether, while a
      // missing opcode gets one pass below and stays out of tally.run.
      ++tally.excepted[vec::IsTrap(bytes) ? vec::kTrap : vec::kMissing];
      if (vec::IsTrap(bytes)) continue;
      rig.Load(in.s);
      std::fill_n(mem, 0x10000, 0);
      for (const auto& [addr, data] : in.memory)
        for (size_t i = 0; i < data.size(); ++i) mem[(addr + i) & 0xFFFF] = static_cast<uint8_t>(data[i]);
      // One pass must leave a first message that begins with "Missing OP " (rfind with position 0
      // tests just the start) and PC at 0.
      RunLoop(m);
      if (rig.host.messages.empty() || rig.host.messages[0].text.rfind("Missing OP ", 0) != 0 || m.cpu.PC != 0)
        fail(in.name + ": no \"Missing OP\" and reset with \"Full Z80\" off");
      continue;
    }
    static constexpr uint8_t kFill[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    // The background repeats every four bytes, so address 0102 holds BE. A read or write at a
    // wrong address is then more likely to show than over zeros.
    for (int a = 0; a < 0x10000; ++a) image[a] = kFill[a & 3];
    for (const auto& [addr, data] : in.memory)
      for (size_t i = 0; i < data.size(); ++i) image[(addr + i) & 0xFFFF] = static_cast<uint8_t>(data[i]);
    // The expected file lists only the changed bytes, so they are laid over a copy of the starting
    // memory. Bytes not listed must keep their old values.
    want = image;
    for (const auto& [addr, data] : ex.memory)
      for (size_t i = 0; i < data.size(); ++i) want[(addr + i) & 0xFFFF] = static_cast<uint8_t>(data[i]);

    rig.Load(in.s);
    std::copy(image.begin(), image.end(), mem);
    int passes = 0;
    // At least one pass is made, and more while the clock is below the input's run length, as for
    // a repeating block instruction. The pass limit ends the loop if the clock stops advancing.
    // AdjustExpected needs the number of passes.
    do {
      RunLoop(m);
      ++passes;
    } while (m.cpu.frameClock < in.tstates && rig.host.messages.empty() && passes < 100000);
    ++tally.run;

    // The value -1 stands for no port read. Otherwise harnessIn is the byte the vector assumed and
    // inValue what this machine answers at the low half of the port address, taken from the first
    // read event.
    int inValue = -1, harnessIn = -1;
    if (!ex.portReads.empty()) {
      harnessIn = ex.portReads[0].second;
      inValue = rig.PortAnswer(static_cast<uint8_t>(ex.portReads[0].first & 0xFF));
    }
    vec::State wantRegs = ex.s;
    // This rewrites wantRegs and want in place where the machine is expected to differ, and
    // returns a mask with one bit per exception, so it must come before the comparisons.
    const uint32_t applied = vec::AdjustExpected(
        bytes, fullZ80, in.s, passes, wantRegs, inValue, harnessIn, [&](int a) { return want[a]; },
        [&](int a, int v) { want[a] = static_cast<uint8_t>(v); });
    for (int e = 0; e < vec::kCount; ++e)
      if (applied >> e & 1) ++tally.excepted[e];
    // A block repeat left repeating (PC back on its ED byte): the Z80 takes
    // YF and XF from PC's high byte and sets WZ to PC + 1, which the FUSE
    // vectors predate (the SingleStepTests vectors have it).
    if (fullZ80 && bytes.size() == 2 && bytes[0] == 0xED && (bytes[1] & 0xF4) == 0xB0 && wantRegs.PC == in.s.PC) {
      // The copy allows the exception to be counted only when the rewrite changed something. With
      // PC = 2800 both flag bits are set and WZ becomes 2801.
      const vec::State before = wantRegs;
      wantRegs.F = (wantRegs.F & ~0x28) | (wantRegs.PC >> 8 & 0x28);
      wantRegs.WZ = (wantRegs.PC + 1) & 0xFFFF;
      if (vec::Describe(before) != vec::Describe(wantRegs)) ++tally.excepted[vec::kRepeatYX];
    }
    if (!fullZ80 && in.memptr != ex.memptr) ++tally.excepted[vec::kWz];

    bool ok = true;
    vec::State got = rig.Read();
    vec::IgnoreHidden(fullZ80, wantRegs, got);
    got.Q = wantRegs.Q;  // the FUSE vectors have no Q
    if (!Same(got, wantRegs)) {
      ok = false;
      fail(in.name + ":\n  got  " + vec::Describe(got) + "\n  want " + vec::Describe(wantRegs));
    }
    // The loop above ran to at least the input's length, but the clock must match the expected
    // file's figure exactly.
    if (m.cpu.frameClock != ex.tstates) {
      ok = false;
      fail(in.name + ": " + std::to_string(m.cpu.frameClock) + " T-states, want " + std::to_string(ex.tstates));
    }
    if (!rig.host.messages.empty()) {
      ok = false;
      fail(in.name + ": message \"" + rig.host.messages[0].text + "\"");
    }
    for (int a = 0; a < 0x10000; ++a)
      if (mem[a] != want[a]) {
        ok = false;
        fail(in.name + ": byte at " + std::to_string(a) + " is " + std::to_string(mem[a]) + ", want " +
             std::to_string(want[a]));
        // One differing byte is enough to fail the case, and stopping here keeps a shifted block
        // from using up the failure limit.
        break;
      }
    if (ok) ++tally.passed;
  }
  std::cout << tally.Report(fullZ80 ? "FUSE, Full Z80 on" : "FUSE, Full Z80 off") << std::endl;
  // Cases with an adjusted expectation are in both counts, so an exception changes what is wanted
  // but does not excuse a mismatch.
  EXPECT_EQ(tally.passed, tally.run);
}

TEST(FuseVectors, FullZ80Off) { RunFuse(false); }
TEST(FuseVectors, FullZ80On) { RunFuse(true); }

}  // namespace
