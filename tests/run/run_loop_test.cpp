#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "hw/memory.h"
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

// A missing opcode resets the machine; the loop then yields once (no frame
// housekeeping) so that a stop or a closed window gets through, and the
// machine says where the opcode stood.
TEST(RunLoop, MissingOpcodeResetYieldsBeforeGoingOn) {
  struct Row {
    std::vector<int> bytes;
    int length;
  } rows[] = {{{0xED, 0x00}, 2}, {{0xCB, 0x30}, 2}, {{0xDD, 0xCB, 0x05, 0x00}, 4}, {{0xFD, 0xCB, 0x05, 0x00}, 4}};
  for (const Row& r : rows) {
    struct YieldHost : HeadlessHost {
      Machine* m = nullptr;
      std::vector<int> seen;  // missedOp at each yield
      void Yield() override {
        seen.push_back(m->cpu.missedOp);
        m->cpu.running = 0;
      }
    } host;
    FlatMachine f;
    host.m = &f.m;
    f.m.host = &host;
    f.m.options.noRom = true;
    f.m.cpu.PC = 0x1000;
    for (size_t i = 0; i < r.bytes.size(); ++i) f.m.mem.image[0x1000 + i] = static_cast<uint8_t>(r.bytes[i]);
    f.m.cpu.running = 1;
    RunLoop(f.m);
    const std::string n = std::to_string(r.bytes[0]) + " " + std::to_string(r.bytes.back());
    ASSERT_EQ(host.seen, std::vector<int>{1}) << n;
    EXPECT_EQ(host.messages.at(0).text, "Missing OP 1") << n;
    EXPECT_EQ(f.m.cpu.missedOp, 0) << n;
    EXPECT_EQ(f.m.cpu.cycleTotal, 0u) << n;  // no frame ended
    EXPECT_EQ(f.m.cpu.PC, 0) << n;           // the reset state
    EXPECT_EQ(f.m.cpu.missedAt, 0x1000) << n;
    ASSERT_EQ(f.m.cpu.missedLength, r.length) << n;
    for (int i = 0; i < r.length; ++i) EXPECT_EQ(f.m.cpu.missedBytes[i], r.bytes[i]) << n;
  }
}

// The address break is tested again once a reset, an NMI or an interrupt
// has moved PC, so it stops before the handler's first instruction; Step
// keeps the entry and the first instruction in one pass.
TEST(RunLoop, AddressBreakStopsAtTheEntryOfAnInterrupt) {
  struct Row {
    const char* name;
    int vector;
  } rows[] = {{"video interrupt", 0x0038}, {"NMI", 0x0066}, {"reset", 0x0000}};
  for (const Row& r : rows) {
    FlatMachine f;
    FrameHost host;
    host.m = &f.m;
    host.stopAt = 3;  // a guard: the break comes first
    f.m.host = &host;
    f.m.options.fast = true;
    f.Poke(0x1000, {0x18, 0xFE});                // JR $
    f.Poke(r.vector, {0x3E, 0x55});              // LD A,55h
    f.m.cpu.PC = 0x1000;
    f.m.cpu.SP = 0x8000;
    f.m.cpu.IM = 1;
    f.m.cpu.IFF1 = f.m.cpu.IFF2 = 1;
    if (r.vector == 0x0066) f.m.cpu.nmiRequest = 1;
    if (r.vector == 0x0000) f.m.cpu.resetRequest = 1;
    f.m.breaks.debug = f.m.breaks.onAddress = true;
    f.m.breaks.address = r.vector;
    SetBreaks(f.m.breaks);
    f.m.cpu.running = 1;
    RunLoop(f.m);
    EXPECT_EQ(f.m.cpu.PC, r.vector) << r.name;
    EXPECT_EQ(f.m.cpu.A, 0xFF) << r.name;  // the handler has not run
    EXPECT_EQ(f.m.cpu.running, 0) << r.name;
    EXPECT_EQ(host.frames, r.vector == 0x0038 ? 1 : 0) << r.name;
    Step(f.m);  // Run or Step from there moves on
    EXPECT_EQ(f.m.cpu.A, 0x55) << r.name;
  }

  FlatMachine f;  // Step: the entry and the handler's first instruction
  f.Poke(0x0038, {0x3E, 0x55});
  f.m.cpu.IM = 1;
  f.m.cpu.IFF1 = 1;
  f.m.cpu.SP = 0x8000;
  f.m.cpu.intRequest = 1;
  f.m.breaks.debug = f.m.breaks.onAddress = true;
  f.m.breaks.address = 0x0038;
  SetBreaks(f.m.breaks);
  Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 0x003A);
  EXPECT_EQ(f.m.cpu.A, 0x55);
}

// The loop's fast passes against Step, which ends every pass on the path
// the steps give literally: after the same passes the machines are equal,
// and so is what the host saw at every call, frame yields and the printer
// byte handed over from inside an instruction alike. The program mixes the
// prefixed pages, LDIR, HALT, interrupts from the frame and from a short
// sound period, and port 0x5B reads that reload the countdown mid-run.
TEST(RunLoop, FastPassesMatchSteppedPassesAndEveryHostCall) {
  const std::vector<int> program = {
      0x31, 0x00, 0xF0,        // 8000 LD SP,F000h
      0x3E, 0x83, 0xD3, 0x04,  // 8003 LD A,83h; OUT (4),A   pitch F83h: 2000 T-states
      0x3E, 0x2F, 0xD3, 0x05,  // 8007 LD A,2Fh; OUT (5),A   with the sound interrupt
      0xED, 0x56, 0xFB,        // 800B IM 1; EI
      0xDD, 0x21, 0x00, 0x90,  // 800E LD IX,9000h
      0x21, 0x00, 0xA0,        // 8012 loop: LD HL,A000h
      0x06, 0x10,              // 8015 LD B,10h
      0x7E, 0x80, 0x77, 0x23,  // 8017 inner: LD A,(HL); ADD A,B; LD (HL),A; INC HL
      0xDD, 0x86, 0x05,        // 801B ADD A,(IX+5)
      0xDD, 0x77, 0x06,        // 801E LD (IX+6),A
      0xCB, 0x46,              // 8021 BIT 0,(HL)
      0x3E, 0x7F, 0xD3, 0x06,  // 8023 LD A,7Fh; OUT (6),A   a printer strobe
      0xDB, 0x5B,              // 8027 IN A,(5Bh)           reloads the countdown
      0x10, 0xEC,              // 8029 DJNZ inner
      0x11, 0x00, 0xB0,        // 802B LD DE,B000h
      0x21, 0x00, 0xA0,        // 802E LD HL,A000h
      0x01, 0x20, 0x00,        // 8031 LD BC,0020h
      0xED, 0xB0,              // 8034 LDIR
      0x76,                    // 8037 HALT
      0xC3, 0x12, 0x80,        // 8038 JP loop
  };
  struct Seen {
    int32_t frameClock, soundCountdown, instructions;
    int PC, R;
    uint8_t intRequest, status;
    uint64_t cycleTotal;
    bool operator==(const Seen&) const = default;
  };
  struct LogHost : HeadlessHost {
    Machine* m = nullptr;
    int frames = 0, stopAt = 0;  // 0: never stops
    std::vector<Seen> seen;
    void Note() {
      const Cpu& c = m->cpu;
      seen.push_back({c.frameClock, c.soundCountdown, c.instructions, c.PC, c.R, c.intRequest,
                      m->ports[89], c.cycleTotal});
    }
    void Yield() override {
      Note();
      if (++frames == stopAt) m->cpu.running = 0;
    }
    void PrinterByte(uint8_t) override { Note(); }
  };
  auto make = [&](FlatMachine& f, LogHost& host) {
    host.m = &f.m;
    f.m.host = &host;
    f.m.options.fast = true;
    for (size_t i = 0; i < program.size(); ++i) f.m.mem.image[0x8000 + i] = static_cast<uint8_t>(program[i]);
    f.Poke(0x0038, {0xF5, 0xD3, 0x07, 0xF1, 0xFB, 0xC9});  // PUSH AF; OUT (7),A; POP AF; EI; RET
    f.m.cpu.PC = 0x8000;
  };
  for (bool armed : {false, true}) {
    FlatMachine run, ref;
    LogHost runHost, refHost;
    make(run, runHost);
    make(ref, refHost);
    runHost.stopAt = 12;
    if (armed) {  // a break that never hits: the loop with the break test
      run.m.breaks.debug = run.m.breaks.onAddress = true;
      run.m.breaks.address = 0x7000;
      SetBreaks(run.m.breaks);
    }
    run.m.cpu.running = 1;
    RunLoop(run.m);
    ASSERT_EQ(runHost.frames, 12);
    while (ref.m.cpu.instructions < run.m.cpu.instructions) Step(ref.m);

    const std::string n = armed ? "armed" : "unarmed";
    EXPECT_GT(runHost.seen.size(), 100u) << n;  // printer bytes and yields
    EXPECT_TRUE(runHost.seen == refHost.seen) << n;
    const Cpu &a = run.m.cpu, &b = ref.m.cpu;
    EXPECT_EQ(a.instructions, b.instructions) << n;
    EXPECT_EQ(a.PC, b.PC) << n;
    EXPECT_EQ(a.SP, b.SP) << n;
    EXPECT_EQ(a.R, b.R) << n;
    EXPECT_EQ(a.frameClock, b.frameClock) << n;
    EXPECT_EQ(a.cycleTotal, b.cycleTotal) << n;
    EXPECT_EQ(a.soundCountdown, b.soundCountdown) << n;
    EXPECT_EQ(a.intRequest, b.intRequest) << n;
    EXPECT_EQ(a.IFF1, b.IFF1) << n;
    EXPECT_EQ(FlagsByte(a), FlagsByte(b)) << n;
    EXPECT_EQ(std::memcmp(&a.A, &b.A, 7), 0) << n;
    EXPECT_EQ(run.m.ports, ref.m.ports) << n;
    EXPECT_TRUE(std::equal(run.m.mem.image.begin(), run.m.mem.image.begin() + 0x10000, ref.m.mem.image.begin())) << n;
  }
}

// The exits keep the state the steps give: after a stop at a break with
// IFF1 = 0 and a pending source, the request stands as the last pass left it.
TEST(RunLoop, ExitsRaiseTheRequestThatThePassWouldRaise) {
  FlatMachine f;  // NOPs, interrupts off, the cursor/sound source pending
  f.m.ports[89] = 0xEF;
  f.m.breaks.debug = f.m.breaks.onCount = true;
  f.m.breaks.count = 50;
  SetBreaks(f.m.breaks);
  f.m.cpu.running = 1;
  RunLoop(f.m);
  EXPECT_EQ(f.m.cpu.instructions, 50);
  EXPECT_EQ(f.m.cpu.intRequest, 1);
  f.m.cpu.IFF1 = 1;  // as if typed into the monitor: the next pass takes it
  f.m.cpu.IM = 1;
  f.m.cpu.SP = 0x8000;
  Step(f.m);
  EXPECT_EQ(f.m.cpu.PC, 0x0039);
}

// The wrap is exact for the range callers pass: one step of 0x10000 either way.
TEST(Memory, AddressWrapCoversTheCallersRange) {
  const int rows[][2] = {{-0x10000, 0}, {-1, 0xFFFF}, {0, 0}, {0xFFFF, 0xFFFF}, {0x10000, 0}, {0x1FFFF, 0xFFFF}};
  for (const auto& r : rows) {
    int a = r[0];
    WrapAddress(a);
    EXPECT_EQ(a, r[1]) << r[0];
  }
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
