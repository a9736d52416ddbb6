// The block repeats (LDIR, LDDR, CPIR, CPDR) run their steps inside one
// pass of the loop while nothing can come between them. Each case runs a
// program whole and again pass by pass with Step, which ends every pass on
// the path the steps give literally, and compares what the host saw at
// every frame yield (all registers, the counters, the sound countdown and
// the memory) and the machines at the end.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hw/memory.h"
#include "run/run_loop.h"
#include "support/flat_machine.h"

namespace {

struct Seen {
  std::vector<int> regs;
  uint32_t memory;  // FNV-1a of the 64 KB the processor sees
  bool operator==(const Seen&) const = default;
};

Seen Look(Machine& m) {
  const Cpu& c = m.cpu;
  Seen s{{c.A, FlagsByte(c), c.B, c.C, c.D, c.E, c.H, c.L, c.alt.A, AltFlagsByte(c), c.alt.B, c.alt.C, c.alt.D,
          c.alt.E, c.alt.H, c.alt.L, c.IX, c.IY, c.SP, c.PC, c.I, c.R, c.IM, c.IFF1, c.IFF2, c.intRequest,
          c.nmiRequest, c.frameClock, c.soundCountdown, c.instructions, static_cast<int>(c.cycleTotal / 62500),
          m.ports[89], c.WZ, c.Q},
         2166136261u};
  for (int a = 0; a < 0x10000; ++a) s.memory = (s.memory ^ MemPeek(m, a)) * 16777619u;
  return s;
}

struct LogHost : HeadlessHost {
  Machine* m = nullptr;
  int frames = 0, stopAt = 0;  // 0: never stops
  std::vector<Seen> seen;
  void Yield() override {
    seen.push_back(Look(*m));
    if (++frames == stopAt) m->cpu.running = 0;
  }
};

void Step(Machine& m) {
  m.cpu.running = 0;
  RunLoop(m);
}

struct Case {
  const char* name;
  std::vector<int> program;  // at 8000h
  std::function<void(FlatMachine&)> setUp;
  int frames;
};

// The interrupt handler acknowledges the frame and sound interrupts.
void WithInterrupts(FlatMachine& f) {
  f.Poke(0x0038, {0xF5, 0xD3, 0x07, 0xF1, 0xFB, 0xC9});  // PUSH AF; OUT (7),A; POP AF; EI; RET
  f.m.cpu.IM = 1;
  f.m.cpu.IFF1 = f.m.cpu.IFF2 = 1;
}

void Fill(FlatMachine& f, int at, int length, int seed) {
  for (int i = 0; i < length; ++i) f.m.mem.image[(at + i) & 0xFFFF] = static_cast<uint8_t>(seed + i * 7);
}

const Case kCases[] = {
    {"LDIR and LDDR across frames and sound interrupts",
     {0x31, 0x00, 0xF0,        // 8000 LD SP,F000h
      0x3E, 0x83, 0xD3, 0x04,  // 8003 LD A,83h; OUT (4),A   pitch F83h: 2000 T-states
      0x3E, 0x2F, 0xD3, 0x05,  // 8007 LD A,2Fh; OUT (5),A   with the sound interrupt
      0x21, 0x00, 0x10,        // 800B loop: LD HL,1000h
      0x11, 0x00, 0x40,        // 800E LD DE,4000h
      0x01, 0x00, 0x30,        // 8011 LD BC,3000h
      0xED, 0xB0,              // 8014 LDIR
      0x21, 0xFF, 0x6F,        // 8016 LD HL,6FFFh
      0x11, 0xF0, 0x7F,        // 8019 LD DE,7FF0h   overlapping, downwards
      0x01, 0x00, 0x28,        // 801C LD BC,2800h
      0xED, 0xB8,              // 801F LDDR
      0x3C,                    // 8021 INC A
      0xC3, 0x0B, 0x80},       // 8022 JP loop
     [](FlatMachine& f) {
       WithInterrupts(f);
       Fill(f, 0x1000, 0x3000, 1);
     },
     9},
    {"LDIR with interrupts off and BC 0 (64 KB)",
     {0x21, 0x00, 0x90, 0x11, 0x01, 0x90, 0x01, 0x00, 0x00,  // LD HL,9000h; LD DE,9001h; LD BC,0
      0x36, 0x00,                                             // LD (HL),0 ... then over the program too
      0xED, 0xB0, 0x18, 0xFE},                                // LDIR; JR $
     [](FlatMachine& f) { Fill(f, 0x9000, 0x100, 3); },
     6},
    {"CPIR and CPDR, with and without a match",
     {0x31, 0x00, 0xF0,        // 8000 LD SP,F000h
      0x21, 0x00, 0x10,        // 8003 loop: LD HL,1000h
      0x01, 0x00, 0x50,        // 8006 LD BC,5000h
      0x3E, 0x99,              // 8009 LD A,99h
      0xED, 0xB1,              // 800B CPIR        finds the 99h at 5123h
      0xED, 0xB1,              // 800D CPIR        on to the end
      0x21, 0xFF, 0x7F,        // 800F LD HL,7FFFh
      0x01, 0x00, 0x70,        // 8012 LD BC,7000h
      0x3E, 0x42,              // 8015 LD A,42h
      0xED, 0xB9,              // 8017 CPDR        no match
      0x37, 0x18, 0xE8},       // 8019 SCF; JR loop
     [](FlatMachine& f) {
       WithInterrupts(f);
       f.m.mem.image[0x5123] = 0x99;
     },
     8},
    {"an LDIR that overwrites its own ED byte",
     {0x21, 0x00, 0x90,  // 8000 LD HL,9000h (zeros: NOPs)
      0x11, 0x00, 0x80,  // 8003 LD DE,8000h  onto the program itself
      0x01, 0x00, 0x02,  // 8006 LD BC,0200h
      0xED, 0xB0,        // 8009 LDIR: its ED byte becomes a NOP, then B0 runs as OR B
      0x18, 0xFE},       // 800B JR $ (overwritten as well: the NOPs run on)
     [](FlatMachine& f) { WithInterrupts(f); },
     3},
    {"an LDDR that turns itself into an LDIR",
     {0x21, 0x00, 0x91,  // 8000 LD HL,9100h
      0x11, 0x21, 0x81,  // 8003 LD DE,8121h  down onto the instruction's B8 byte
      0x01, 0x00, 0x30,  // 8006 LD BC,3000h
      0x31, 0x00, 0xF0,  // 8009 LD SP,F000h
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00,
      0xED, 0xB8,        // 8020 LDDR: its B8 byte gets B0 (LDIR), which then copies over its ED byte
      0x18, 0xFE},       // 8022 JR $
     [](FlatMachine& f) {
       WithInterrupts(f);
       f.m.mem.image[0x9000] = 0xB0;  // the byte that lands on 8021h
     },
     3},
    {"block steps where PC's high byte shows in bits 5 and 3, each followed by its flags and WZ",
     {0x31, 0x00, 0xF0,   // 8000 LD SP,F000h
      0xC3, 0xF0, 0x87},  // 8003 JP 87F0h
     [](FlatMachine& f) {
       WithInterrupts(f);
       Fill(f, 0x1000, 0x3000, 5);
       f.Poke(0x87F0, {0x21, 0x00, 0x10,  // 87F0 LD HL,1000h
                       0x01, 0x00, 0x08,  // 87F3 LD BC,0800h
                       0x3E, 0x01,        // 87F6 LD A,01h
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0xED, 0xB1,        // 87FE CPIR: WZ crosses into 88xx as it ends
                       0xCB, 0x46,        // 8800 BIT 0,(HL): bits 5 and 3 from WZ
                       0xF5,              // 8802 PUSH AF
                       0xC3, 0x00, 0xA8});  // 8803 JP A800h
       f.Poke(0xA800, {0x21, 0x00, 0x20,  // A800 LD HL,2000h
                       0x11, 0x00, 0x50,  // A803 LD DE,5000h
                       0x01, 0x00, 0x10,  // A806 LD BC,1000h
                       0xED, 0xB0,        // A809 LDIR: repeating steps take A8h
                       0xF5,              // A80B PUSH AF
                       0xED, 0xB9,        // A80C CPDR
                       0xCB, 0x46,        // A80E BIT 0,(HL)
                       0xF5,              // A810 PUSH AF
                       0xC3, 0xF0, 0x87});  // A811 JP 87F0h
     },
     8},
    {"an LDIR from the expansion memory (no page entry)",
     {0x21, 0x00, 0xF8, 0x11, 0x00, 0xA0, 0x01, 0x00, 0x20,  // LD HL,F800h; LD DE,A000h; LD BC,2000h
      0xED, 0xB0, 0x18, 0xFE},                                // LDIR (on into page 0 at 0000h); JR $
     [](FlatMachine& f) {
       f.m.mem.cartridge = kMexCartridge;
       SetPortElement(f.m, 2, 0xA8);  // CART in page 0: the expansion memory
       f.m.ports[160] = 3;
       RefreshPageMap(f.m);
       for (int a = 0; a < 0x2000; ++a) MemPoke(f.m, a, static_cast<uint8_t>(a * 3));
       Fill(f, 0xF800, 0x800, 9);
     },
     3},
};

void Load(FlatMachine& f, LogHost& host, const Case& k) {
  host.m = &f.m;
  f.m.host = &host;
  f.m.options.fast = true;
  f.m.options.noRom = true;  // a reset must not look for ROM files
  for (size_t i = 0; i < k.program.size(); ++i) f.m.mem.image[0x8000 + i] = static_cast<uint8_t>(k.program[i]);
  f.m.cpu.PC = 0x8000;
  k.setUp(f);
}

// With "Full Z80" on as well: the steps' bits 5 and 3, WZ and Q.
TEST(BlockRepeat, RunsAsTheSteppedPassesDo) {
  for (const bool full : {false, true})
  for (const Case& k : kCases) {
    SCOPED_TRACE(full ? "Full Z80" : "the machine's processor");
    FlatMachine run, ref;
    LogHost runHost, refHost;
    Load(run, runHost, k);
    Load(ref, refHost, k);
    run.m.options.fullZ80 = ref.m.options.fullZ80 = full;
    runHost.stopAt = k.frames;
    run.m.cpu.running = 1;
    RunLoop(run.m);
    ASSERT_EQ(runHost.frames, k.frames) << k.name;
    while (ref.m.cpu.instructions < run.m.cpu.instructions) Step(ref.m);
    ASSERT_EQ(runHost.seen.size(), refHost.seen.size()) << k.name;
    for (size_t i = 0; i < runHost.seen.size(); ++i)
      EXPECT_TRUE(runHost.seen[i] == refHost.seen[i]) << k.name << ", frame " << i + 1;
    EXPECT_TRUE(Look(run.m) == Look(ref.m)) << k.name;
    EXPECT_EQ(run.m.mem.image, ref.m.mem.image) << k.name;
    EXPECT_EQ(run.m.mem.expansion, ref.m.mem.expansion) << k.name;
  }
}

// A break armed on the instruction counter stops in the middle of a block
// copy, after exactly the steps before it; Run goes on from there.
TEST(BlockRepeat, ABreakInTheMiddleStopsBetweenTwoSteps) {
  const Case& k = kCases[0];
  for (int32_t at : {40, 1000, 9001}) {
    FlatMachine run, ref;
    LogHost runHost, refHost;
    Load(run, runHost, k);
    Load(ref, refHost, k);
    run.m.breaks.debug = run.m.breaks.onCount = true;
    run.m.breaks.count = at;
    SetBreaks(run.m.breaks);
    run.m.cpu.running = 1;
    RunLoop(run.m);
    while (ref.m.cpu.instructions < at) Step(ref.m);
    EXPECT_EQ(run.m.cpu.instructions, at);
    EXPECT_TRUE(Look(run.m) == Look(ref.m)) << at;
    run.m.breaks.count = at + 500;
    run.m.cpu.running = 1;
    RunLoop(run.m);
    while (ref.m.cpu.instructions < at + 500) Step(ref.m);
    EXPECT_TRUE(Look(run.m) == Look(ref.m)) << at;
  }
}

}  // namespace
