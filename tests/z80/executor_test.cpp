// The executors through the run loop, one table per page: a program at
// 0x8000 in flat RAM, a setup, a number of passes, and the state after.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "run/run_loop.h"
#include "vector_support.h"
#include "z80/executors.h"
#include "z80/xx.h"

namespace {

// Programs are loaded here and PC starts here, so the expected PC values and pushed return
// addresses in the tables depend on it.
constexpr int kOrigin = 0x8000;

// A machine with its own host, ready to run one small program. Work with it in place or by
// reference: m.host points at the host member of this same object.
struct Rig {
  Machine m;
  HeadlessHost host;
  std::vector<int> passTimes;  // T-states of each pass

  explicit Rig(const std::vector<int>& program) {
    m.host = &host;
    m.options.noRom = true;
    // Both interrupt sources are off, so that an interrupt arises only where a test prepares one.
    m.options.crtIntEnable = false;
    m.options.soundIntEnabled = false;
    // The memory layout is chosen before the pokes, so the program is stored under the same layout
    // it is fetched from.
    SetPortElement(m, 2, 0xB0);  // flat RAM
    for (size_t i = 0; i < program.size(); ++i) MemPoke(m, kOrigin + static_cast<int>(i), static_cast<uint8_t>(program[i]));
    m.cpu.PC = kOrigin;
    // The first push lands at 8FFF and 8FFE, and a row that returns or pops puts its word at 9000
    // and 9001.
    m.cpu.SP = 0x9000;
  }
  // Runs n passes and records the T-states of each as the difference in frameClock.
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      const int t0 = m.cpu.frameClock;
      // With running at 0 the loop makes a single pass and returns. It is cleared before each call
      // because a test may have left it set.
      m.cpu.running = 0;
      RunLoop(m);
      passTimes.push_back(m.cpu.frameClock - t0);
    }
  }
  uint8_t Peek(int a) { return MemPeek(m, a); }
  void Poke(int a, int v) { MemPoke(m, a, static_cast<uint8_t>(v)); }
  int HL() const { return m.cpu.H << 8 | m.cpu.L; }
  int BC() const { return m.cpu.B << 8 | m.cpu.C; }
};

// One table line: the setup is applied after the program is loaded, then the passes run, then
// check looks at whatever the common expectations do not cover. setup and check may be null.
struct Row {
  const char* name;
  std::vector<int> program;
  std::function<void(Rig&)> setup;
  int passes;
  std::vector<int> times;  // T-states per pass
  int pc;                  // PC after the passes
  std::function<void(Rig&, const std::string&)> check;
};

// Runs each row on its own Rig and checks what all rows share: times, PC, R and the absence of
// host messages.
void RunRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    Rig rig(r.program);
    if (r.setup) r.setup(rig);
    // Read after the setup, so a row may preset R.
    const int r0 = rig.m.cpu.R;
    rig.Passes(r.passes);
    EXPECT_EQ(rig.passTimes, r.times) << r.name;
    EXPECT_EQ(rig.m.cpu.PC & 0xFFFF, r.pc) << r.name;
    // R goes up by one per pass even when the instruction has prefix bytes, and it wraps over all
    // eight bits.
    EXPECT_EQ(rig.m.cpu.R, (r0 + r.passes) & 0xFF) << r.name << ": R counts once per instruction";
    // An opcode that is not implemented sends a "Missing OP" message to the host, so an empty list
    // shows that the instructions were really run.
    EXPECT_TRUE(rig.host.messages.empty()) << r.name;
    if (r.check) r.check(rig, r.name);
  }
}

TEST(Unprefixed, ControlFlowAndQuirks) {
  // With B at 0 the first decrement wraps to FF, so DJNZ jumps 255 times at 13 T-states and falls
  // through on the 256th pass at 8.
  std::vector<int> djnz256(256, 13);
  djnz256.back() = 8;
  // Relative jumps count from the address after the instruction: JR 80 is -128 from 8002, which is
  // 7F82, 126 below the opcode. In the CALL row the zeros pad the program so that RET sits at
  // offset 16, the call target 8010.
  RunRows({
      {"NOP", {0x00}, nullptr, 1, {4}, 0x8001, nullptr},
      {"HALT stays on its byte", {0x76}, nullptr, 10, std::vector<int>(10, 4), 0x8000, nullptr},
      {"DJNZ B=1 falls through", {0x10, 0xFE}, [](Rig& g) { g.m.cpu.B = 1; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.B, 0) << n; }},
      {"DJNZ B=0 loops 256 times", {0x10, 0xFE}, [](Rig& g) { g.m.cpu.B = 0; }, 256, djnz256, 0x8002, nullptr},
      {"JR 80 jumps 126 back", {0x18, 0x80}, nullptr, 1, {12}, 0x8002 - 128, nullptr},
      {"JR FE jumps to itself", {0x18, 0xFE}, nullptr, 1, {12}, 0x8000, nullptr},
      {"RET NZ not taken", {0xC0}, [](Rig& g) { g.m.cpu.ZF = 1; }, 1, {5}, 0x8001, nullptr},
      {"RET NZ taken", {0xC0},
       [](Rig& g) { g.m.cpu.ZF = 0; g.Poke(0x9000, 0x34); g.Poke(0x9001, 0x12); }, 1, {11}, 0x1234,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.SP, 0x9002) << n; }},
      {"JP C not taken", {0xDA, 0x00, 0x40}, [](Rig& g) { g.m.cpu.CF = 0; }, 1, {10}, 0x8003, nullptr},
      {"JP C taken", {0xDA, 0x00, 0x40}, [](Rig& g) { g.m.cpu.CF = 1; }, 1, {10}, 0x4000, nullptr},
      {"CALL and RET", {0xCD, 0x10, 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC9}, nullptr, 2, {17, 10},
       0x8003, [](Rig& g, const std::string& n) {
         // The return address 8003 is pushed low byte lowest. RET only moves SP, so the bytes can
         // still be read after the second pass.
         EXPECT_EQ(g.Peek(0x8FFE), 0x03) << n;
         EXPECT_EQ(g.Peek(0x8FFF), 0x80) << n;
       }},
      {"POP AF of 28 then PUSH AF", {0xF1, 0xF5},
       [](Rig& g) { g.Poke(0x9000, 0x28); g.Poke(0x9001, 0x12); }, 2, {10, 11}, 0x8002,
       [](Rig& g, const std::string& n) {
         // POP takes bits 5 and 3 of the 28 into YF and XF, but PUSH writes them as 0. It stores
         // to the same address 9000, so the 28 there turns into 00.
         EXPECT_EQ(g.m.cpu.YF, 1) << n;
         EXPECT_EQ(g.m.cpu.XF, 1) << n;
         EXPECT_EQ(g.Peek(0x9000), 0x00) << n << ": bits 5 and 3 are not pushed";
         EXPECT_EQ(g.Peek(0x9001), 0x12) << n;
       }},
      {"PUSH BC at SP 0 wraps", {0xC5},
       [](Rig& g) { g.m.cpu.SP = 0; g.m.cpu.B = 0xAB; g.m.cpu.C = 0xCD; }, 1, {11}, 0x8001,
       [](Rig& g, const std::string& n) {
         // SP steps down before each store: 0 wraps to FFFF for B, then FFFE for C.
         EXPECT_EQ(g.Peek(0xFFFF), 0xAB) << n;
         EXPECT_EQ(g.Peek(0xFFFE), 0xCD) << n;
         EXPECT_EQ(g.m.cpu.SP, 0xFFFE) << n;
       }},
      {"EX (SP),HL at SP FFFF", {0xE3},
       [](Rig& g) { g.m.cpu.SP = 0xFFFF; g.Poke(0xFFFF, 0x11); g.Poke(0x0000, 0x22); g.m.cpu.H = 0x33; g.m.cpu.L = 0x44; },
       1, {19}, 0x8001, [](Rig& g, const std::string& n) {
         // The stack word straddles the end of memory: its low byte 11 is at FFFF and its high
         // byte 22 at 0000, and H and L go back to the same two places.
         EXPECT_EQ(g.HL(), 0x2211) << n;
         EXPECT_EQ(g.Peek(0xFFFF), 0x44) << n;
         EXPECT_EQ(g.Peek(0x0000), 0x33) << n;
       }},
      {"IN A,(58) reads the keyboard row", {0xDB, 0x58},
       [](Rig& g) { g.m.cpu.A = 0x12; g.m.ports[3] = 0x02; g.m.keyboard.matrix[2] = 0x01; }, 1, {11}, 0x8002,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.A, 0xFE) << n; }},
      {"EX AF,AF' swaps all eight flags", {0x08},
       [](Rig& g) { SetFlagsByte(g.m.cpu, 0x28); SetAltFlagsByte(g.m.cpu, 0xD7); }, 1, {4}, 0x8001,
       [](Rig& g, const std::string& n) {
         // 28 and D7 are complements, so each of the eight flags differs between the two sets and
         // one left unswapped would show.
         EXPECT_EQ(FlagsByte(g.m.cpu), 0xD7) << n;
         EXPECT_EQ(AltFlagsByte(g.m.cpu), 0x28) << n;
       }},
  });
}

TEST(Unprefixed, PrefixByteHandsOver) {
  // Calls the unprefixed executor directly, without the loop, to see the state between a prefix
  // and its opcode. The opcode is set by hand and PC still points at the prefix.
  Rig g({0xDD, 0x21, 0x34, 0x12});
  g.m.cpu.opcode = 0xDD;
  xx(g.m);
  EXPECT_EQ(g.m.cpu.PC, 0x8001);
  EXPECT_EQ(g.m.cpu.prefix, Prefix::DD);
  // The prefix alone adds nothing to the clock or to R; both are accounted for with the
  // instruction that follows, which is why LD IX,nn appears as one pass of 14 T-states.
  EXPECT_EQ(g.m.cpu.frameClock, 0);
  EXPECT_EQ(g.m.cpu.R, 0);
}

TEST(Unprefixed, EiLetsAPendingInterruptInAtOnce) {
  Rig g({0xFB, 0x00});
  g.m.cpu.IM = 1;
  // 0xEF has only bit 4 at 0, so a source is pending when its bit is clear.
  g.m.ports[kStatus] = 0xEF;  // the cursor/sound source pending
  g.Passes(2);                 // EI, then the interrupt entry with the instruction at 0x38
  // The pushed address is 8001, the NOP after EI: the interrupt is taken before that instruction
  // runs, not after it.
  EXPECT_EQ(g.Peek(0x8FFE), 0x01);
  EXPECT_EQ(g.Peek(0x8FFF), 0x80);
  // Mode 1 enters at 0038, and the same pass goes on to run the one-byte instruction there.
  EXPECT_EQ(g.m.cpu.PC, 0x0039);
}

TEST(CbPage, RotatesAndBits) {
  // Forms that write (HL) back take 15 T-states, BIT only reads and takes 12.
  RunRows({
      {"RLC B", {0xCB, 0x00}, [](Rig& g) { g.m.cpu.B = 0x80; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) {
         // Bit 7 of 80 moves both to bit 0 and to CF. The result 01 has one bit set, odd parity,
         // so PF is 0.
         EXPECT_EQ(g.m.cpu.B, 0x01) << n;
         EXPECT_EQ(g.m.cpu.CF, 1) << n;
         EXPECT_EQ(g.m.cpu.PF, 0) << n;
       }},
      {"RLC (HL)", {0xCB, 0x06}, [](Rig& g) { g.m.cpu.H = 0x90; g.m.cpu.L = 0x00; g.Poke(0x9000, 0x81); }, 1, {15},
       0x8002, [](Rig& g, const std::string& n) { EXPECT_EQ(g.Peek(0x9000), 0x03) << n; }},
      {"BIT 7,(HL)", {0xCB, 0x7E}, [](Rig& g) { g.m.cpu.H = 0x90; g.m.cpu.L = 0x00; g.Poke(0x9000, 0x80); }, 1, {12},
       0x8002, [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.m.cpu.ZF, 0) << n;
         EXPECT_EQ(g.m.cpu.SF, 1) << n;
         EXPECT_EQ(g.m.cpu.PF, 0) << n;
         EXPECT_EQ(g.m.cpu.HF, 1) << n;
         EXPECT_EQ(g.Peek(0x9000), 0x80) << n;
       }},
      {"RES 0,(HL) and SET 0,(HL) keep the flags", {0xCB, 0x86, 0xCB, 0xC6},
       [](Rig& g) { g.m.cpu.H = 0x90; g.m.cpu.L = 0x00; g.Poke(0x9000, 0xFF); SetFlagsByte(g.m.cpu, 0x55); }, 2,
       {15, 15}, 0x8004, [](Rig& g, const std::string& n) {
         // 55 is a mix of set and clear flags, so a helper that forces a flag either way is likely
         // to be noticed. RES takes the memory byte from FF to FE and SET brings it back.
         EXPECT_EQ(FlagsByte(g.m.cpu), 0x55) << n;
         EXPECT_EQ(g.Peek(0x9000), 0xFF) << n;
       }},
      {"SRL B", {0xCB, 0x38}, [](Rig& g) { g.m.cpu.B = 0x01; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.m.cpu.B, 0) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.CF, 1) << n;
         EXPECT_EQ(g.m.cpu.SF, 0) << n;
       }},
  });
}

// The casts keep the low eight bits, so hl is split into two bytes: 9000 gives H 90 and L 00.
void PointHL(Rig& g, int hl) {
  g.m.cpu.H = static_cast<uint8_t>(hl >> 8);
  g.m.cpu.L = static_cast<uint8_t>(hl);
}
void SetBCto(Rig& g, int bc) {
  g.m.cpu.B = static_cast<uint8_t>(bc >> 8);
  g.m.cpu.C = static_cast<uint8_t>(bc);
}

TEST(EdPage, Instructions) {
  // A repeating block instruction runs one step per pass. While it repeats it takes 21 T-states
  // and leaves PC on its own ED byte; the last step takes 16 and moves PC past it. LDIR with BC 3
  // is therefore three passes of 21, 21 and 16.
  RunRows({
      {"IN A,(C) from port 58", {0xED, 0x78},
       [](Rig& g) { g.m.cpu.B = 0x12; g.m.cpu.C = 0x58; g.m.cpu.CF = 1; g.m.keyboard.matrix[0] = 0xFF; }, 1, {12},
       0x8002, [](Rig& g, const std::string& n) {
         // The keyboard port returns the matrix row inverted: FF, all keys down, reads as 00 and
         // sets ZF. CF was preset to 1 because IN r,(C) has to keep it.
         EXPECT_EQ(g.m.cpu.A, 0x00) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.CF, 1) << n;
       }},
      {"OUT (C),A selects a CRTC register", {0xED, 0x79}, [](Rig& g) { g.m.cpu.C = 0x70; g.m.cpu.A = 0x0C; }, 1, {12},
       0x8002, [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.crtc[18], 0x0C) << n; }},
      {"OUTI writes the selected CRTC register", {0xED, 0xA3},
       [](Rig& g) { g.m.cpu.C = 0x71; g.m.crtc[18] = 5; g.m.cpu.B = 1; PointHL(g, 0x9000); g.Poke(0x9000, 0x2A); }, 1,
       {16}, 0x8002, [](Rig& g, const std::string& n) {
         // crtc[18] holds the number of the selected register, here 5, and a write to port 71 goes
         // to that register. B counts from 1 to 0, which sets ZF.
         EXPECT_EQ(g.m.crtc[5], 0x2A) << n;
         EXPECT_EQ(g.m.cpu.B, 0) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.NF, 1) << n;
         EXPECT_EQ(g.HL(), 0x9001) << n;
       }},
      {"NEG of 0", {0xED, 0x44}, [](Rig& g) { g.m.cpu.A = 0; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) {
         // 0 minus 0 needs no borrow, so CF stays clear; any other value of A would set it.
         EXPECT_EQ(g.m.cpu.A, 0) << n;
         EXPECT_EQ(g.m.cpu.CF, 0) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.HF, 0) << n;
       }},
      {"NEG of 80", {0xED, 0x44}, [](Rig& g) { g.m.cpu.A = 0x80; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) {
         // +128 does not fit in a signed byte, so 80 negates to itself with PF showing the
         // overflow.
         EXPECT_EQ(g.m.cpu.A, 0x80) << n;
         EXPECT_EQ(g.m.cpu.PF, 1) << n;
         EXPECT_EQ(g.m.cpu.CF, 1) << n;
       }},
      {"LD A,I copies IFF2 into PF", {0xED, 0x57}, [](Rig& g) { g.m.cpu.IFF2 = 1; g.m.cpu.I = 0x80; }, 1, {9}, 0x8002,
       [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.m.cpu.A, 0x80) << n;
         EXPECT_EQ(g.m.cpu.PF, 1) << n;
         EXPECT_EQ(g.m.cpu.SF, 1) << n;
       }},
      {"RETN restores IFF1 from IFF2", {0xED, 0x45},
       [](Rig& g) { g.m.cpu.IFF1 = 0; g.m.cpu.IFF2 = 1; g.Poke(0x9000, 0x00); g.Poke(0x9001, 0x40); }, 1, {14}, 0x4000,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.IFF1, 1) << n; }},
      {"RETI restores IFF1 from IFF2", {0xED, 0x4D},
       [](Rig& g) { g.m.cpu.IFF1 = 1; g.m.cpu.IFF2 = 0; g.Poke(0x9000, 0x00); g.Poke(0x9001, 0x40); }, 1, {14}, 0x4000,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.IFF1, 0) << n; }},
      {"LDIR with BC 3", {0xED, 0xB0},
       [](Rig& g) { PointHL(g, 0x9000); g.m.cpu.D = 0xA0; g.m.cpu.E = 0; SetBCto(g, 3); g.Poke(0x9002, 0x77); }, 3,
       {21, 21, 16}, 0x8002, [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.BC(), 0) << n;
         EXPECT_EQ(g.m.cpu.PF, 0) << n;
         EXPECT_EQ(g.Peek(0xA002), 0x77) << n;
       }},
      {"CPIR stops on a match", {0xED, 0xB1},
       [](Rig& g) {
         // Memory holds 1, 2, 3, 4 from 9000, so A = 3 matches on the third step. HL has then
         // already moved past the match to 9003, and BC is 10 - 3 = 7. PF is 1 because BC is not
         // yet 0, and CF keeps its preset value.
         PointHL(g, 0x9000); SetBCto(g, 10); g.m.cpu.A = 3; g.m.cpu.CF = 1;
         for (int i = 0; i < 4; ++i) g.Poke(0x9000 + i, i + 1);
       },
       3, {21, 21, 16}, 0x8002, [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.HL(), 0x9003) << n;
         EXPECT_EQ(g.BC(), 7) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.PF, 1) << n;
         EXPECT_EQ(g.m.cpu.CF, 1) << n;
       }},
      {"CPDR stops on a match", {0xED, 0xB9},
       [](Rig& g) {
         // The same bytes searched downwards from 9003: 4, 3, then the match 2 at 9001, with HL
         // one further down at 9000 and BC at 4 - 3 = 1.
         PointHL(g, 0x9003); SetBCto(g, 4); g.m.cpu.A = 2; g.m.cpu.CF = 0;
         for (int i = 0; i < 4; ++i) g.Poke(0x9000 + i, i + 1);
       },
       3, {21, 21, 16}, 0x8002, [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.HL(), 0x9000) << n;
         EXPECT_EQ(g.BC(), 1) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.PF, 1) << n;
         EXPECT_EQ(g.m.cpu.NF, 1) << n;
         EXPECT_EQ(g.m.cpu.CF, 0) << n;
       }},
      {"CPD steps down once", {0xED, 0xA9}, [](Rig& g) { PointHL(g, 0x9001); SetBCto(g, 1); g.m.cpu.A = 9; }, 1, {16},
       0x8002, [](Rig& g, const std::string& n) {
         // BC goes from 1 to 0, which clears PF even though no match was found.
         EXPECT_EQ(g.HL(), 0x9000) << n;
         EXPECT_EQ(g.m.cpu.PF, 0) << n;
         EXPECT_EQ(g.m.cpu.ZF, 0) << n;
       }},
      {"INIR reads keyboard rows through port 58", {0xED, 0xB2},
       [](Rig& g) {
         PointHL(g, 0x9000); g.m.cpu.B = 3; g.m.cpu.C = 0x58; g.m.ports[3] = 2; g.m.keyboard.matrix[2] = 0x05;
       },
       3, {21, 21, 16}, 0x8002, [](Rig& g, const std::string& n) {
         // Port 3 selects matrix row 2, whose 05 reads inverted as FA. B is the step counter and
         // the selected row stays the same, so all three bytes are equal.
         for (int i = 0; i < 3; ++i) EXPECT_EQ(g.Peek(0x9000 + i), 0xFA) << n;
         // The byte after the block shows that no fourth step was made.
         EXPECT_EQ(g.Peek(0x9003), 0x00) << n;
         EXPECT_EQ(g.m.cpu.B, 0) << n;
         EXPECT_EQ(g.m.cpu.ZF, 1) << n;
         EXPECT_EQ(g.m.cpu.NF, 1) << n;
         EXPECT_EQ(g.HL(), 0x9003) << n;
       }},
      {"IND stores and steps down", {0xED, 0xAA},
       [](Rig& g) { PointHL(g, 0x9001); g.m.cpu.B = 2; g.m.cpu.C = 0x58; }, 1, {16}, 0x8002,
       [](Rig& g, const std::string& n) {
         // With no key down the row reads FF. The byte is stored at the old HL, and only then does
         // HL step down.
         EXPECT_EQ(g.Peek(0x9001), 0xFF) << n;
         EXPECT_EQ(g.HL(), 0x9000) << n;
         EXPECT_EQ(g.m.cpu.B, 1) << n;
         EXPECT_EQ(g.m.cpu.ZF, 0) << n;
       }},
      {"OTIR reaches the CRTC through ports 70 and 71",
       {0xED, 0xB3, 0x0E, 0x71, 0x06, 0x02, 0xED, 0xB3},
       [](Rig& g) {
         // The first OTIR sends 0A to port 70, selecting register 10. C and B are then reloaded in
         // the program, and the second OTIR sends 11 and 22 to port 71, continuing from the HL
         // that the first one left at 9001.
         PointHL(g, 0x9000); g.m.cpu.B = 1; g.m.cpu.C = 0x70;
         g.Poke(0x9000, 0x0A); g.Poke(0x9001, 0x11); g.Poke(0x9002, 0x22);
       },
       5, {16, 7, 7, 21, 16}, 0x8008, [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.m.crtc[18], 0x0A) << n;
         // Both bytes go to register 10, since the selection does not advance, so the second one
         // remains.
         EXPECT_EQ(g.m.crtc[10], 0x22) << n;
         EXPECT_EQ(g.m.ports[0x70], 0x0A) << n;
       }},
      {"OTDR through the port decoding", {0xED, 0xBB},
       [](Rig& g) { PointHL(g, 0x9001); g.m.cpu.B = 2; g.m.cpu.C = 0x30; g.Poke(0x9001, 0x44); g.Poke(0x9000, 0x55); },
       2, {21, 16}, 0x8002, [](Rig& g, const std::string& n) {
         // 44 is sent first and 55 second, so the port keeps 55. HL ends one below the last byte
         // read.
         EXPECT_EQ(g.m.ports[0x30], 0x55) << n;
         EXPECT_EQ(g.HL(), 0x8FFF) << n;
       }},
  });
}

TEST(EdPage, LdRACountsAfterTheLoad) {
  Rig g({0xED, 0x4F});
  g.m.cpu.A = 0x40;
  g.Passes(1);
  // The load puts 40 in R and the count of this same instruction follows it; counting first would
  // leave 40.
  EXPECT_EQ(g.m.cpu.R, 0x41);
}

TEST(EdPage, LdirWithBcZeroCopies65536Bytes) {
  Rig g({0xED, 0xB0});
  PointHL(g, 0x4000);
  // Source and destination are the same address, so each byte is copied onto itself. The copy
  // passes over all of memory, including its own program at 8000, and this keeps it from changing
  // that program.
  g.m.cpu.D = 0x40;
  g.m.cpu.E = 0x00;
  SetBCto(g, 0);
  int passes = 0;
  // PC stays at 8000 while LDIR repeats. The bound of 70000 ends the test if the instruction never
  // finishes. BC 0 counts as 65536, as the decrement comes before the test for 0.
  while (g.m.cpu.PC == 0x8000 && passes < 70000) {
    g.m.cpu.running = 0;
    RunLoop(g.m);
    ++passes;
  }
  EXPECT_EQ(passes, 65536);
  EXPECT_EQ(g.BC(), 0);
}

TEST(EdPage, InterruptBetweenLdirStepsResumesTheCopy) {
  Rig g({0xED, 0xB0});
  PointHL(g, 0x9000);
  g.m.cpu.D = 0xA0;
  g.m.cpu.E = 0x00;
  SetBCto(g, 3);
  g.m.cpu.IM = 1;
  g.m.cpu.IFF1 = g.m.cpu.IFF2 = 1;
  // The handler needs EI because taking the interrupt disables further ones, and RET leads back
  // into the copy. Flat RAM makes the address 0038 writable.
  g.Poke(0x0038, 0xFB);  // EI
  g.Poke(0x0039, 0xC9);  // RET
  g.Passes(1);
  // Raised after one step, with BC at 2 and PC back on the LDIR, so the request is taken between
  // two steps.
  g.m.cpu.intRequest = 1;
  g.Passes(3);  // entry + EI, RET, next LDIR step
  EXPECT_EQ(g.Peek(0x8FFE), 0x00);  // the return address is the ED byte
  EXPECT_EQ(g.Peek(0x8FFF), 0x80);
  // Of the three passes only the last one copies a byte, so BC falls from 2 to 1.
  EXPECT_EQ(g.BC(), 1);
  g.Passes(1);
  EXPECT_EQ(g.m.cpu.PC, 0x8002);
  EXPECT_EQ(g.BC(), 0);
}

TEST(IndexPages, Forms) {
  // The displacement is signed and the sum wraps at 16 bits: IX 0001 with FE, which is -2, reads
  // FFFF. In the DD CB and FD CB forms the displacement stands before the final opcode byte.
  RunRows({
      {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, nullptr, 1, {14}, 0x8004,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.IX, 0x1234) << n; }},
      {"LD A,(IX-2) wraps", {0xDD, 0x7E, 0xFE}, [](Rig& g) { g.m.cpu.IX = 0x0001; g.Poke(0xFFFF, 0x5A); }, 1, {19},
       0x8003, [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.A, 0x5A) << n; }},
      {"LD (IY+5),B", {0xFD, 0x70, 0x05}, [](Rig& g) { g.m.cpu.IY = 0x9000; g.m.cpu.B = 0x66; }, 1, {19}, 0x8003,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.Peek(0x9005), 0x66) << n; }},
      {"LD (IX+d),n", {0xDD, 0x36, 0x02, 0x99}, [](Rig& g) { g.m.cpu.IX = 0x9000; }, 1, {19}, 0x8004,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.Peek(0x9002), 0x99) << n; }},
      {"BIT 0,(IX+5)", {0xDD, 0xCB, 0x05, 0x46}, [](Rig& g) { g.m.cpu.IX = 0x9000; g.Poke(0x9005, 0x01); }, 1, {20},
       0x8004, [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.m.cpu.ZF, 0) << n;
         EXPECT_EQ(g.Peek(0x9005), 0x01) << n;
       }},
      {"SET 0,(IY-1)", {0xFD, 0xCB, 0xFF, 0xC6}, [](Rig& g) { g.m.cpu.IY = 0x9000; }, 1, {23}, 0x8004,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.Peek(0x8FFF), 0x01) << n; }},
      {"RL (IX+1)", {0xDD, 0xCB, 0x01, 0x16}, [](Rig& g) { g.m.cpu.IX = 0x9000; g.m.cpu.CF = 1; g.Poke(0x9001, 0x80); },
       1, {23}, 0x8004, [](Rig& g, const std::string& n) {
         // The old carry enters at bit 0 and bit 7 of 80 leaves into CF, so memory becomes 01 and
         // CF stays 1.
         EXPECT_EQ(g.Peek(0x9001), 0x01) << n;
         EXPECT_EQ(g.m.cpu.CF, 1) << n;
       }},
      {"LD E,IXH", {0xDD, 0x5C}, [](Rig& g) { g.m.cpu.IX = 0xAB12; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.E, 0xAB) << n; }},
      {"LD IXH,D", {0xDD, 0x62}, [](Rig& g) { g.m.cpu.IX = 0xAB12; g.m.cpu.D = 0x34; }, 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.IX, 0x3412) << n; }},
      {"LD IXH,n", {0xDD, 0x26, 0x7C}, [](Rig& g) { g.m.cpu.IX = 0xAB12; }, 1, {11}, 0x8003,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.IX, 0x7C12) << n; }},
      {"LD IXL,A", {0xDD, 0x6F}, [](Rig& g) { g.m.cpu.IX = 0xAB12; g.m.cpu.A = 0x99; g.m.cpu.L = 0x01; }, 1, {8},
       0x8002, [](Rig& g, const std::string& n) {
         // The prefix turns L into the low half of IX. The other half and the real L must both
         // stay as they were.
         EXPECT_EQ(g.m.cpu.IX, 0xAB99) << n;
         EXPECT_EQ(g.m.cpu.L, 0x01) << n;
       }},
      {"EX (SP),IY", {0xFD, 0xE3},
       [](Rig& g) { g.m.cpu.IY = 0x1234; g.Poke(0x9000, 0x78); g.Poke(0x9001, 0x56); }, 1, {23}, 0x8002,
       [](Rig& g, const std::string& n) {
         EXPECT_EQ(g.m.cpu.IY, 0x5678) << n;
         EXPECT_EQ(g.Peek(0x9000), 0x34) << n;
       }},
      {"JP (IX)", {0xDD, 0xE9}, [](Rig& g) { g.m.cpu.IX = 0x4321; }, 1, {8}, 0x4321, nullptr},
  });
}

// The run loop runs the common indexed instructions itself, the pages
// (xxDD, xxFD) run them on the machine's state when a prefix is pending:
// every opcode after DD and FD, and every final byte of DD CB and FD CB,
// ends in the same state both ways, with "Full Z80" off and on.
TEST(IndexPages, TheLoopAndThePageRunEveryOpcodeAlike) {
  // Gives a Rig a known state. It is called with the same arguments for both rigs, so a difference
  // afterwards comes from the way the opcode was run.
  auto start = [](Rig& g, bool full, int prefix, int op, int last) {
    g.m.options.fullZ80 = full;
    // Varies the displacement from opcode to opcode: 34 hex gives 52 x 37 = 1924, low byte 84,
    // which is -124.
    const int d = (op * 37 + last * 11) & 0xFF;  // negative for about half
    // For an opcode with a 16-bit operand, d is the low byte and 92 the high one, so the address
    // lies between 9200 and 92FF, inside the memory filled below. For CB the fourth byte is the
    // final opcode instead.
    const std::vector<int> bytes = {prefix, op, d, op == 0xCB ? last : 0x92, 0x5C};
    for (size_t i = 0; i < bytes.size(); ++i) g.Poke(kOrigin + static_cast<int>(i), bytes[i]);
    // The step of 7 gives neighbouring addresses different bytes, so an access at a wrong address
    // is likely to show. The range covers IX and IY with any displacement, as well as the stack at
    // B000.
    for (int a = 0x9000; a < 0xB100; ++a) g.Poke(a, a * 7 + 3);
    Cpu& c = g.m.cpu;
    c.A = 0x5A;
    c.B = 0x01;
    c.C = 0x92;
    c.D = 0x33;
    c.E = 0xC4;
    c.H = 0x7F;
    c.L = 0x80;
    SetFlagsByte(c, 0x95);
    c.IX = 0x9440;
    c.IY = 0xA0C0;
    c.SP = 0xB000;
    c.R = 0x7E;
    c.WZ = 0x1234;
  };
  auto same = [](Rig& a, Rig& b, const std::string& n) {
    const Cpu &x = a.m.cpu, &y = b.m.cpu;
    // Compares seven bytes in a row from A, so the test relies on the 8-bit registers lying
    // together there in Cpu.
    EXPECT_EQ(std::memcmp(&x.A, &y.A, 7), 0) << n;
    EXPECT_EQ(FlagsByte(x), FlagsByte(y)) << n;
    EXPECT_EQ(x.IX, y.IX) << n;
    EXPECT_EQ(x.IY, y.IY) << n;
    EXPECT_EQ(x.SP, y.SP) << n;
    EXPECT_EQ(x.PC, y.PC) << n;
    EXPECT_EQ(x.R, y.R) << n;
    EXPECT_EQ(x.WZ, y.WZ) << n;
    EXPECT_EQ(x.Q, y.Q) << n;
    EXPECT_EQ(x.prefix, y.prefix) << n;
    EXPECT_EQ(x.frameClock, y.frameClock) << n;
    EXPECT_EQ(x.instructions, y.instructions) << n;
    // Without "Full Z80" some opcodes are missing, and then both ways have to report them.
    EXPECT_EQ(a.host.messages.size(), b.host.messages.size()) << n;
    EXPECT_TRUE(a.m.mem.image == b.m.mem.image) << n;
  };
  // Only CB needs the inner loop over a final byte. That makes 255 + 256 = 511 programs for DD
  // and, without the four traps, 507 for FD, in each setting.
  for (bool full : {false, true})
    for (int prefix : {0xDD, 0xFD})
      for (int op = 0; op < 256; ++op)
        for (int last = 0; last < (op == 0xCB ? 256 : 1); ++last) {
          if (prefix == 0xFD && op >= 0xF0 && op <= 0xF3) continue;  // the traps: no instruction
          char name[40];
          std::snprintf(name, sizeof name, "%02X %02X %02X%s", prefix, op, last, full ? " full" : "");
          // Both start without a program, because start() writes the bytes itself.
          Rig loop({}), page({});
          start(loop, full, prefix, op, last);
          start(page, full, prefix, op, last);
          page.m.cpu.PC = kOrigin + 1;  // on the opcode, the prefix taken
          // Together with PC this is the state xx leaves after a prefix, with clock and R not yet
          // advanced, so both rigs must end with the same time and count.
          page.m.cpu.prefix = prefix == 0xDD ? Prefix::DD : Prefix::FD;
          loop.Passes(1);
          page.Passes(1);
          same(loop, page, name);
          // Stops at the first opcode that differs, as one fault would otherwise repeat over
          // hundreds of programs.
          if (::testing::Test::HasFailure()) return;
        }
}

TEST(Traps, FdF0ToF3) {
  // op and iff1 are the input, the other four are the state expected after the trap. F0 requests
  // an interrupt only when IFF1 is 1, F1 requests an NMI, F2 a reset, and F3 clears running.
  struct TrapRow {
    int op, iff1;
    uint8_t running, intRequest, nmiRequest, resetRequest;
  } rows[] = {
      {0xF0, 0, 1, 0, 0, 0}, {0xF0, 1, 1, 1, 0, 0}, {0xF1, 0, 1, 0, 1, 0},
      {0xF2, 0, 1, 0, 0, 1}, {0xF3, 0, 0, 0, 0, 0},
  };
  for (const TrapRow& r : rows) for (bool full : {false, true}) {
    Rig g({0xFD, r.op});
    g.m.options.fullZ80 = full;  // the traps are the same in both settings
    g.m.cpu.IFF1 = static_cast<uint8_t>(r.iff1);
    g.m.cpu.opcode = 0xFD;
    xx(g.m);
    // Set to 1 after the prefix, so that the 0 expected for F3 can only come from the trap.
    g.m.cpu.running = 1;
    g.m.cpu.opcode = static_cast<uint8_t>(r.op);
    xxFD(g.m);
    const std::string n = "FD " + std::to_string(r.op);
    EXPECT_EQ(g.m.cpu.PC, 0x8002) << n;
    // A trap costs no T-states and does not count in R.
    EXPECT_EQ(g.m.cpu.frameClock, 0) << n;
    EXPECT_EQ(g.m.cpu.R, 0) << n;
    EXPECT_EQ(g.m.cpu.prefix, Prefix::None) << n;
    EXPECT_EQ(g.m.cpu.running, r.running) << n;
    EXPECT_EQ(g.m.cpu.intRequest, r.intRequest) << n;
    EXPECT_EQ(g.m.cpu.nmiRequest, r.nmiRequest) << n;
    EXPECT_EQ(g.m.cpu.resetRequest, r.resetRequest) << n;
  }
}

TEST(Traps, BreakEndsTheRunLoopAfterTheTrap) {
  Rig g({0x00, 0xFD, 0xF3, 0x00});
  // With running at 1 the loop carries on from pass to pass until the trap clears it.
  g.m.cpu.running = 1;
  RunLoop(g.m);
  EXPECT_EQ(g.m.cpu.PC, 0x8003);
  // The NOP and the trap are both counted as instructions, but only the NOP adds its 4 T-states.
  // The last NOP is not reached, so PC stops at 8003.
  EXPECT_EQ(g.m.cpu.instructions, 2);
  EXPECT_EQ(g.m.cpu.frameClock, 4);
}

TEST(MissingOp, ReportsTheCountAndResets) {
  const std::vector<std::vector<int>> rows = {
      {0xCB, 0x30}, {0xED, 0x00}, {0xED, 0x70}, {0xED, 0x4C}, {0xDD, 0x40}, {0xDD, 0xCB, 0x05, 0x00},
      {0xFD, 0xCB, 0x05, 0x36}, {0xFD, 0x26, 0x00}, {0xFD, 0x6F}, {0xDD, 0xDD, 0x00},
  };
  for (const auto& program : rows) {
    // The leading NOP makes the missing opcode the second instruction, so the number in the
    // message is shown to be a running count that includes the failing one.
    std::vector<int> withNop = {0x00};
    withNop.insert(withNop.end(), program.begin(), program.end());
    Rig g(withNop);
    // A value other than 0 makes the reset of the ports visible.
    g.m.ports[5] = 0x33;
    g.Passes(2);
    std::string n;
    for (int b : program) n += std::to_string(b) + " ";
    // ASSERT ends the test here when there is no message, as the next line reads the first
    // element.
    ASSERT_EQ(g.host.messages.size(), 1u) << n;
    EXPECT_EQ(g.host.messages[0].text, "Missing OP 2") << n;
    EXPECT_EQ(g.m.cpu.PC, 0) << n;
    EXPECT_EQ(g.m.cpu.prefix, Prefix::None) << n;
    EXPECT_EQ(g.m.ports[5], 0) << n << ": the hardware was reset";
    // The reset clears the count, so the 2 in the message was taken before it.
    EXPECT_EQ(g.m.cpu.instructions, 0) << n;
  }
}

// Every opcode of every page is either run or reported as missing, and the
// reported ones are exactly the list the vector tests leave out; with
// "Full Z80" on none is reported.
TEST(MissingOp, ExactlyTheListedOpcodes) {
  const std::vector<std::vector<int>> pages = {{}, {0xCB}, {0xED}, {0xDD}, {0xFD}, {0xDD, 0xCB}, {0xFD, 0xCB}};
  for (bool full : {false, true}) {
    for (const auto& prefix : pages) {
      for (int op = 0; op < 256; ++op) {
        // The two lists differ on purpose: program is what runs, with the displacement and a
        // padding byte, while bytes identifies the opcode without them, the form IsMissing is
        // asked about.
        std::vector<int> program = prefix, bytes = prefix;
        if (prefix.size() == 2) program.push_back(0x05);  // the d byte
        program.push_back(op);
        program.push_back(0x00);
        bytes.push_back(op);
        Rig g(program);
        g.m.options.fullZ80 = full;
        g.Passes(1);
        std::string n = full ? "full: " : "";
        for (int b : bytes) n += std::to_string(b) + " ";
        // Comparing both sides as truth values catches a listed opcode that runs as well as an
        // unlisted one that is reported.
        EXPECT_EQ(!g.host.messages.empty(), !full && vec::IsMissing(bytes)) << n;
      }
    }
  }
}

// The forms only "Full Z80" runs, in the places the vectors do not reach:
// prefix chains, the ED holes past 0x80 and the register copy into H of a
// DD CB form.
TEST(FullZ80, Forms) {
  // Wraps a row's setup so that it first turns the option on. more is captured by value because
  // the returned lambda is used after this call has ended, and the check allows full(nullptr).
  auto full = [](std::function<void(Rig&)> more) {
    return [more](Rig& g) {
      g.m.options.fullZ80 = true;
      if (more) more(g);
    };
  };
  // A repeated prefix only adds 4 T-states and the last one decides: DD DD before LD IX,nn is 4 +
  // 14 = 18, and after DD FD the instruction works on IY. The whole chain still counts as one
  // pass.
  RunRows({
      {"DD DD LD IX,nn: each idle prefix 4 T-states", {0xDD, 0xDD, 0x21, 0x34, 0x12}, full(nullptr), 1, {18}, 0x8005,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.IX, 0x1234) << n; }},
      {"DD FD INC IYH", {0xDD, 0xFD, 0x24}, full([](Rig& g) { g.m.cpu.IY = 0x12FF; g.m.cpu.H = 0x55; }), 1, {12},
       0x8003, [](Rig& g, const std::string& n) {
         // Only the high half is incremented, 12 to 13, with the low byte FF untouched.
         EXPECT_EQ(g.m.cpu.IY, 0x13FF) << n;
         EXPECT_EQ(g.m.cpu.H, 0x55) << n;
       }},
      {"DD ED NEG", {0xDD, 0xED, 0x44}, full([](Rig& g) { g.m.cpu.A = 1; }), 1, {12}, 0x8003,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.A, 0xFF) << n; }},
      {"DD EX DE,HL keeps HL", {0xDD, 0xEB}, full([](Rig& g) { g.m.cpu.H = 1; g.m.cpu.D = 2; }), 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) {
         // EX DE,HL ignores the prefix: H receives D, and IX keeps the FFFF it had from the start.
         EXPECT_EQ(g.m.cpu.H, 2) << n;
         EXPECT_EQ(g.m.cpu.IX, 0xFFFF) << n;
       }},
      {"ED C0 does nothing", {0xED, 0xC0}, full(nullptr), 1, {8}, 0x8002, nullptr},
      {"ED BF does nothing", {0xED, 0xBF}, full([](Rig& g) { g.m.cpu.B = 2; }), 1, {8}, 0x8002,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.cpu.B, 2) << n; }},
      {"OUT (C),0", {0xED, 0x71}, full([](Rig& g) { g.m.cpu.C = 0x7F; g.m.ports[0x7F] = 0x11; }), 1, {12}, 0x8002,
       [](Rig& g, const std::string& n) { EXPECT_EQ(g.m.ports[0x7F], 0) << n; }},
      {"RES 0,(IX+1),H", {0xDD, 0xCB, 0x01, 0x84}, full([](Rig& g) { g.m.cpu.IX = 0x9000; g.Poke(0x9001, 0xFF); }), 1,
       {23}, 0x8004, [](Rig& g, const std::string& n) {
         // The result FE goes to memory and also to the real H, not to the high half of IX.
         EXPECT_EQ(g.Peek(0x9001), 0xFE) << n;
         EXPECT_EQ(g.m.cpu.H, 0xFE) << n;
         EXPECT_EQ(g.m.cpu.IX, 0x9000) << n;
       }},
  });
}

}  // namespace
