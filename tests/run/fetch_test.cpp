// The run loop reads opcodes and immediate operands through a pointer into
// the mapped 4 KB piece PC runs in. These programs make that pointer wrong
// if it is kept a moment too long or trusted where the memory behind it is
// not contiguous: a store into the next opcode or operand, a port write
// that maps other memory under PC, instructions whose bytes straddle two
// pieces that lie apart in the image, PC wrapping past 0xFFFF, jumps out
// of a piece backwards and forwards, and code in the expansion memory
// (which has no map entry). Each runs as a free run, as a run with a break
// armed (the debugger's passes) and instruction by instruction.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/cpu.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "run/run_loop.h"
#include "support/flat_machine.h"

namespace {

constexpr int kStop = 0xFD, kStopOp = 0xF3;  // the emulator's stop trap: FD F3

struct Row {
  const char* name;
  uint8_t port2;  // 0xB0: RAM everywhere; 0xB4: video memory at 0x4000; 0xA8: the cartridge at 0
  bool expansion;  // the expansion cartridge plugged in (its memory at 0 with port 2 = 0xA8)
  int pc;
  std::vector<std::pair<int, std::vector<int>>> code;  // bytes placed through the map
  int a, b, c;  // A, B, C at the stop
  int endPc;    // PC after the stop trap
};

const Row kRows[] = {
    {"a store into the next opcode", 0xB0, false, 0x1000,
     {{0x1000, {0x3E, 0x3C, 0x32, 0x05, 0x10, 0x00, kStop, kStopOp}}},  // LD A,3Ch; LD (1005h),A; NOP->INC A
     0x3D, 0xFF, 0xFF, 0x1008},
    {"a store into the next operand", 0xB0, false, 0x1000,
     {{0x1000, {0x3E, 0x77, 0x32, 0x06, 0x10, 0x06, 0x00, kStop, kStopOp}}},  // ...; LD B,00h->LD B,77h
     0x77, 0x77, 0xFF, 0x1009},
    {"OUT (2),A maps other memory under PC", 0xB0, false, 0x0100,
     {{0x0100, {0x3E, 0xB8, 0xD3, 0x02, 0x06, 0x11, kStop, kStopOp}},  // LD A,B8h; OUT (2),A; LD B,11h
      {0xC104, {0x06, 0x77, kStop, kStopOp}}},                         // what U3 holds there: LD B,77h
     0xB8, 0x77, 0xFF, 0x0108},
    {"OUT (C),A of the ED page maps other memory under PC", 0xB0, false, 0x0100,
     {{0x0100, {0x3E, 0xB8, 0x0E, 0x02, 0xED, 0x79, 0x06, 0x11, kStop, kStopOp}},
      {0xC106, {0x06, 0x77, kStop, kStopOp}}},
     0xB8, 0x77, 0x02, 0x010A},
    {"an instruction across two pieces that lie apart", 0xB4, false, 0x3FFE,
     {{0x3FFE, {0x01, 0x34, 0x12, 0x3E, 0x56, kStop, kStopOp}}},  // LD BC,1234h from U0 into video memory
     0x56, 0x12, 0x34, 0x4005},
    {"a CB instruction across two pieces that lie apart", 0xB4, false, 0x3FFD,
     {{0x3FFD, {0x00, 0x00, 0xCB, 0x80, kStop, kStopOp}}},  // RES 0,B: its opcode in video memory
     0xFF, 0xFE, 0xFF, 0x4003},
    {"an operand past 0xFFFF", 0xB0, false, 0xFFFD,
     {{0xFFFD, {0x00, 0x00, 0x3E}}, {0x0000, {0x99, kStop, kStopOp}}},  // LD A,99h at FFFFh
     0x99, 0xFF, 0xFF, 0x0003},
    {"a relative jump back out of the piece", 0xB4, false, 0x4000,
     {{0x4000, {0x18, 0xEE}}, {0x3FF0, {0x06, 0x22, kStop, kStopOp}}},  // JR 3FF0h
     0xFF, 0x22, 0xFF, 0x3FF4},
    {"a call into a piece that lies apart and its return", 0xB4, false, 0x3000,
     {{0x3000, {0xCD, 0x00, 0x40, 0x0E, 0x01, kStop, kStopOp}}, {0x4000, {0x06, 0x44, 0xC9}}},
     0xFF, 0x44, 0x01, 0x3007},
    {"a loop inside one piece", 0xB0, false, 0x1000,
     {{0x1000, {0x06, 0x05, 0xAF, 0x3C, 0x10, 0xFD, kStop, kStopOp}}},  // LD B,5; XOR A; INC A; DJNZ
     0x05, 0x00, 0xFF, 0x1008},
    {"code in the expansion memory", 0xA8, true, 0x0100,
     {{0x0100, {0x3E, 0x5A, 0x01, 0xCD, 0xAB, 0x18, 0x02, 0x06, 0x00, 0x10, 0xFE, kStop, kStopOp}}},
     0x5A, 0x00, 0xCD, 0x010D},  // LD A,5Ah; LD BC,ABCDh; JR +2; (LD B,0 skipped); DJNZ $
};

enum class Mode { Run, Armed, Steps };

// Ends a run that the stop trap did not end (a fetch gone astray).
struct GuardHost : HeadlessHost {
  Machine* m = nullptr;
  int frames = 0;
  void Yield() override {
    if (++frames >= 3) m->cpu.running = 0;
  }
};

void Place(FlatMachine& f, GuardHost& host, const Row& r) {
  host.m = &f.m;
  f.m.host = &host;
  f.m.options.fast = true;
  f.m.mem.image[kVid0] = 0xEE;  // what a read past 0xFFFF into the flat image would see
  if (r.expansion) f.m.mem.cartridge = kMexCartridge;
  SetPortElement(f.m, 2, r.port2);
  RefreshPageMap(f.m);
  for (const auto& [at, bytes] : r.code)
    for (size_t i = 0; i < bytes.size(); ++i) MemPoke(f.m, at + static_cast<int>(i), static_cast<uint8_t>(bytes[i]));
  Cpu& c = f.m.cpu;
  c.A = c.B = c.C = 0xFF;
  c.PC = r.pc;
  c.SP = 0x8000;
}

void Go(Machine& m, Mode mode) {
  if (mode == Mode::Armed) {  // a break that never hits: the debugger's passes
    m.breaks.debug = m.breaks.onAddress = true;
    m.breaks.address = 0x7777;
    SetBreaks(m.breaks);
  }
  if (mode != Mode::Steps) {
    m.cpu.running = 1;
    RunLoop(m);  // until the stop trap
    return;
  }
  for (int i = 0; i < 1000; ++i) {
    const int at = m.cpu.PC;
    const bool stop = MemInspect(m, at) == kStop && MemInspect(m, at + 1) == kStopOp;
    m.cpu.running = 0;
    RunLoop(m);  // one instruction
    if (stop) return;
  }
}

TEST(Fetch, OpcodesAndOperandsFollowTheMemoryUnderPc) {
  for (const Row& r : kRows) {
    for (Mode mode : {Mode::Run, Mode::Armed, Mode::Steps}) {
      FlatMachine f;
      GuardHost host;
      Place(f, host, r);
      Go(f.m, mode);
      const std::string n = std::string(r.name) + (mode == Mode::Run ? " (run)" : mode == Mode::Armed ? " (armed)" : " (steps)");
      EXPECT_EQ(f.m.cpu.PC, r.endPc) << n;
      EXPECT_EQ(f.m.cpu.A, r.a) << n;
      EXPECT_EQ(f.m.cpu.B, r.b) << n;
      EXPECT_EQ(f.m.cpu.C, r.c) << n;
      EXPECT_EQ(host.frames, 0) << n;  // the trap ended the run, not the guard
    }
  }
}

}  // namespace
