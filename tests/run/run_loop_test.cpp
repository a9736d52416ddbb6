#include <gtest/gtest.h>

#include "core/cpu.h"
#include "run/run_loop.h"
#include "support/flat_machine.h"

namespace {

// Stops the run loop at the end of frame `stopAt`.
struct FrameHost : HeadlessHost {
  Machine* m = nullptr;
  int frames = 0, stopAt = 1;
  void Yield() override {
    if (++frames >= stopAt) m->cpu.running = 0;
  }
};

void Step(Machine& m) {
  m.cpu.running = 0;
  RunLoop(m);
}

TEST(RunLoop, FrameEndsAtTheFirstBoundaryPastItsLength) {
  FlatMachine f;  // RAM is zero: NOPs of 4 T-states
  for (int i = 0; i < 62500 / 4; ++i) Step(f.m);
  EXPECT_EQ(f.m.cpu.frameClock, 62500);  // exactly the length: the frame goes on
  EXPECT_EQ(f.m.cpu.cycleTotal, 0u);
  Step(f.m);
  EXPECT_EQ(f.m.cpu.frameClock, 0);  // the overshoot is dropped
  EXPECT_EQ(f.m.cpu.cycleTotal, 62500u);
}

TEST(RunLoop, CycleTotalCountsWholeFramesWhateverTheOvershoot) {
  FlatMachine f;
  FrameHost host;
  host.m = &f.m;
  host.stopAt = 10;
  f.m.host = &host;
  f.m.options.fast = true;
  f.Poke(0x0000, {0x00, 0x18, 0xFD});  // NOP; JR -3: 16 T-states a round, frames overshoot
  f.m.cpu.running = 1;
  RunLoop(f.m);
  EXPECT_EQ(host.frames, 10);
  EXPECT_EQ(f.m.cpu.cycleTotal, 625000u);
  EXPECT_EQ(f.m.cpu.frameClock, 0);
}

TEST(RunLoop, SoundCountdownReloadsAndRaisesItsInterrupt) {
  struct Row {
    int p4, p5;
    bool intEnabled;
    int32_t reload;
    bool raised;
  };
  const Row rows[] = {{0x00, 0x00, true, 65536, false}, {0xFF, 0x0F, true, 16, false},
                      {0xFF, 0x2F, true, 16, true},     {0xFF, 0x2F, false, 16, false},
                      {0x00, 0xD0, true, 65536, false}};
  for (const Row& r : rows) {
    FlatMachine f;
    f.m.ports[4] = static_cast<uint8_t>(r.p4);
    f.m.ports[5] = static_cast<uint8_t>(r.p5);
    f.m.options.soundIntEnabled = r.intEnabled;
    f.m.cpu.soundCountdown = 5;
    Step(f.m);  // NOP: 5 - 4 = 1, not below 1 yet
    EXPECT_EQ(f.m.cpu.soundCountdown, 1);
    Step(f.m);  // 1 - 4 < 1: reloaded, the overshoot is lost
    EXPECT_EQ(f.m.cpu.soundCountdown, r.reload);
    EXPECT_EQ((f.m.ports[89] & 0x10) == 0, r.raised);
    EXPECT_EQ(f.m.cpu.intRequest, r.raised ? 1 : 0);
  }
}

TEST(RunLoop, PendingInterruptIsDroppedWhileDisabledAndTakenRightAfterEi) {
  FlatMachine f;
  f.m.cpu.IM = 1;
  f.m.cpu.SP = 0x8000;
  f.Poke(0x0000, {0x00, 0x00, 0xFB, 0x00});
  f.m.ports[89] = 0xEF;  // cursor/sound interrupt pending
  Step(f.m);
  EXPECT_EQ(f.m.cpu.intRequest, 1);  // raised after the instruction
  Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 2);  // dropped with IFF1 = 0, raised again
  EXPECT_EQ(f.m.cpu.intRequest, 1);
  Step(f.m);  // EI
  EXPECT_EQ(f.m.cpu.IFF1, 1);
  Step(f.m);  // no delay after EI: the entry and the first handler instruction
  EXPECT_EQ(f.m.cpu.PC, 0x0039);
  EXPECT_EQ(f.m.cpu.IFF1, 0);
  EXPECT_EQ(f.m.cpu.IFF2, 0);
  EXPECT_EQ(f.m.mem.image[0x7FFE], 0x03);  // return address 0x0003
  EXPECT_EQ(f.m.mem.image[0x7FFF], 0x00);
}

TEST(RunLoop, StepWithAPendingInterruptRunsTheEntryAndOneInstruction) {
  FlatMachine f;
  f.m.cpu.IM = 1;
  f.m.cpu.IFF1 = f.m.cpu.IFF2 = 1;
  f.m.cpu.SP = 0x8000;
  f.m.cpu.PC = 0x1000;
  f.m.cpu.intRequest = 1;
  f.m.cpu.R = 0x7F;
  Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 0x0039);
  EXPECT_EQ(f.m.cpu.frameClock, 13 + 4);
  EXPECT_EQ(f.m.cpu.R, 0x81);  // all eight bits count
  EXPECT_EQ(f.m.cpu.SP, 0x7FFE);
}

TEST(RunLoop, HaltWaitsInPlaceAndInterruptsReturnPastIt) {
  FlatMachine f;
  f.Poke(0x0100, {0x76});
  f.m.cpu.PC = 0x0100;
  f.m.cpu.SP = 0x8000;
  for (int i = 0; i < 10; ++i) Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 0x0100);
  EXPECT_EQ(f.m.cpu.frameClock, 40);
  EXPECT_EQ(f.m.cpu.R, 10);
  f.m.cpu.nmiRequest = 1;
  f.m.cpu.intRequest = 1;  // both at once: only the NMI is taken
  f.m.cpu.IFF1 = 1;
  f.m.cpu.IM = 1;
  Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 0x0067);
  EXPECT_EQ(f.m.cpu.IFF1, 0);
  EXPECT_EQ(f.m.cpu.IFF2, 1);
  EXPECT_EQ(f.m.cpu.intRequest, 0);
  EXPECT_EQ(f.m.mem.image[0x7FFE], 0x01);  // pushed 0x0101, past the HALT
  EXPECT_EQ(f.m.mem.image[0x7FFF], 0x01);
  EXPECT_EQ(f.m.cpu.frameClock, 40 + 11 + 4);
}

TEST(RunLoop, InterruptInModeTwoStopsWithAMessage) {
  FlatMachine f;
  f.m.cpu.IM = 2;
  f.m.cpu.IFF1 = f.m.cpu.IFF2 = 1;
  f.m.ports[89] = 0xEF;
  f.m.cpu.intRequest = 1;
  f.m.cpu.running = 1;
  RunLoop(f.m);
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_EQ(f.host.messages[0].text, "IM MODE 0 or 2 not allowed!");
  EXPECT_EQ(f.m.cpu.IFF1, 0);
  EXPECT_EQ(f.m.cpu.IFF2, 0);
  EXPECT_EQ(f.m.cpu.PC, 1);  // one more instruction, then the loop ended
  EXPECT_EQ(f.m.cpu.instructions, 1);
}

TEST(RunLoop, ResetRequestComesFirst) {
  FlatMachine f;
  f.m.cpu.PC = 0x4000;
  f.m.cpu.B = 0x12;
  f.m.cpu.resetRequest = f.m.cpu.nmiRequest = 1;
  Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 1);  // CpuReset, then the instruction at 0
  EXPECT_EQ(f.m.cpu.B, 0x12);
  EXPECT_EQ(f.m.cpu.nmiRequest, 0);  // every request is cleared, whichever was taken
}

TEST(RunLoop, FrameHousekeepingRunsInFastMode) {
  for (bool crtInt : {true, false}) {
    FlatMachine f;
    FrameHost host;
    host.m = &f.m;
    f.m.host = &host;
    f.m.options.fast = true;
    f.m.options.crtIntEnable = crtInt;
    f.m.video.lightPenAddress = 140;  // mouse at (100, 45)
    f.Poke(0x0000, {0x18, 0xFE});
    f.m.cpu.running = 1;
    RunLoop(f.m);
    EXPECT_EQ(f.m.crtc[16], 0);
    EXPECT_EQ(f.m.crtc[17], 140);
    EXPECT_EQ((f.m.ports[89] & 0x10) == 0, crtInt);
  }
}

TEST(RunLoop, BreakConditionsStopBeforeTheInstruction) {
  FlatMachine f;  // a stream of NOPs
  f.m.breaks.debug = true;
  f.m.breaks.onAddress = true;
  f.m.breaks.address = 0x0010;
  SetBreaks(f.m.breaks);
  f.m.cpu.running = 1;
  RunLoop(f.m);
  EXPECT_EQ(f.m.cpu.PC, 0x0010);
  EXPECT_EQ(f.m.cpu.running, 0);
  f.m.cpu.running = 1;  // Run again from the break point moves on
  f.m.breaks.onAddress = false;
  f.m.breaks.onCount = true;
  f.m.breaks.count = 100;
  SetBreaks(f.m.breaks);
  RunLoop(f.m);
  EXPECT_EQ(f.m.cpu.instructions, 100);
  EXPECT_EQ(f.m.cpu.PC, 100);
  f.m.breaks.debug = false;  // unticked "Debug" disarms both
  SetBreaks(f.m.breaks);
  EXPECT_FALSE(f.m.breaks.armed);
}

TEST(Cpu, InitAndReset) {
  Machine m;
  m.cpu.running = 1;
  m.cpu.soundCountdown = 77;
  m.cpu.PC = 0x1234;
  m.cpu.cycleTotal = 5;
  CpuInit(m);
  EXPECT_EQ(m.cpu.A, 0xFF);
  EXPECT_EQ(FlagsByte(m.cpu), 0xFF);
  EXPECT_EQ(m.cpu.B << 8 | m.cpu.C, 0xFFFF);
  EXPECT_EQ(m.cpu.alt.L, 0xFF);
  EXPECT_EQ(m.cpu.IX, 0xFFFF);
  EXPECT_EQ(m.cpu.SP, 0xFFFF);
  EXPECT_EQ(m.cpu.PC, 0);
  EXPECT_EQ(m.cpu.cycleTotal, 0u);
  EXPECT_EQ(m.cpu.running, 1);         // untouched
  EXPECT_EQ(m.cpu.soundCountdown, 77);  // untouched
  EXPECT_EQ(kPow2[0], 1);
  EXPECT_EQ(kPow2[15], 32768);

  m.cpu.B = 1; m.cpu.L = 2; m.cpu.alt.A = 3; m.cpu.IX = 4; m.cpu.instructions = 9;
  m.cpu.A = 0; SetFlagsByte(m.cpu, 0); m.cpu.PC = 0x100; m.cpu.SP = 0x200; m.cpu.IM = 1;
  m.cpu.IFF1 = m.cpu.IFF2 = 1; m.cpu.I = 5; m.cpu.R = 6;
  CpuReset(m);
  EXPECT_EQ(m.cpu.A, 0xFF);
  EXPECT_EQ(FlagsByte(m.cpu), 0xFF);
  EXPECT_EQ(m.cpu.PC, 0);
  EXPECT_EQ(m.cpu.SP, 0xFFFF);
  EXPECT_EQ(m.cpu.IM, 0);
  EXPECT_EQ(m.cpu.IFF1 + m.cpu.IFF2 + m.cpu.I + m.cpu.R, 0);
  EXPECT_EQ(m.cpu.B, 1);
  EXPECT_EQ(m.cpu.L, 2);
  EXPECT_EQ(m.cpu.alt.A, 3);
  EXPECT_EQ(m.cpu.IX, 4);
  EXPECT_EQ(m.cpu.instructions, 9);
}

}  // namespace
