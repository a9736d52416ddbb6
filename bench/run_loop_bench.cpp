// Speed of the run loop in Fast mode on a CPU-bound program: emulated
// T-states per second of host time, reported as "clock" (1G/s = 1000 MHz). The machine runs in
// flat RAM (port 2 = 0xB0 maps U0..U3), without ROM and without a reset;
// each iteration runs a fixed number of frames, ended by the host's yield.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "core/run_loop.h"
#include "hw/memory.h"
#include "hw/ports.h"

namespace {

constexpr int kFramesPerIteration = 50;

class FrameCounter final : public Host {
 public:
  explicit FrameCounter(Machine& m) : m_(m) {}
  int frames = 0, target = 0;
  void Yield() override {
    if (++frames >= target) m_.cpu.running = 0;
  }
  void Message(const std::string&, const std::string&, Icon) override {}

 private:
  Machine& m_;
};

// A loop mixing loads, 8-bit ALU, (IX+d) operands, CB bit operations,
// 16-bit arithmetic, a call with a push/pop and a taken relative jump,
// DJNZ, and an LDIR block move of 64 bytes.
const std::vector<uint8_t> kProgram = {
    0x31, 0x00, 0xF0,        // 8000 LD SP,F000h
    0xDD, 0x21, 0x00, 0x90,  // 8003 LD IX,9000h
    0x21, 0x00, 0xA0,        // 8007 loop: LD HL,A000h
    0x06, 0x20,              // 800A LD B,20h
    0x7E,                    // 800C inner: LD A,(HL)
    0x80,                    // 800D ADD A,B
    0x77,                    // 800E LD (HL),A
    0x23,                    // 800F INC HL
    0xDD, 0x86, 0x05,        // 8010 ADD A,(IX+5)
    0xDD, 0x77, 0x06,        // 8013 LD (IX+6),A
    0xE6, 0x0F,              // 8016 AND 0Fh
    0x5F,                    // 8018 LD E,A
    0x16, 0x00,              // 8019 LD D,0
    0x19,                    // 801B ADD HL,DE
    0xCB, 0x46,              // 801C BIT 0,(HL)
    0xCB, 0x13,              // 801E RL E
    0xCD, 0x40, 0x80,        // 8020 CALL 8040h
    0x10, 0xE7,              // 8023 DJNZ inner
    0x21, 0x00, 0xA0,        // 8025 LD HL,A000h
    0x11, 0x00, 0xB0,        // 8028 LD DE,B000h
    0x01, 0x40, 0x00,        // 802B LD BC,0040h
    0xED, 0xB0,              // 802E LDIR
    0xED, 0x52,              // 8030 SBC HL,DE
    0xC3, 0x07, 0x80,        // 8032 JP loop
};
const std::vector<uint8_t> kSubroutine = {
    0xC5,        // 8040 PUSH BC
    0x2B,        // 8041 DEC HL
    0x3E, 0x12,  // 8042 LD A,12h
    0xFE, 0x34,  // 8044 CP 34h
    0x20, 0x01,  // 8046 JR NZ,8049h
    0x00,        // 8048 NOP
    0xC1,        // 8049 POP BC
    0xC9,        // 804A RET
};
// The video interrupt's handler (IM 1), acknowledging it as the machine's
// software does, so that the program runs with interrupts enabled.
const std::vector<uint8_t> kHandler = {
    0xF5,        // 0038 PUSH AF
    0xD3, 0x07,  // 0039 OUT (07h),A  acknowledge
    0xF1,        // 003B POP AF
    0xFB,        // 003C EI
    0xC9,        // 003D RET
};

void BM_RunLoopFast(benchmark::State& state) {
  Machine m;
  FrameCounter host(m);
  m.host = &host;
  SetPortElement(m, 2, 0xB0);
  m.options.fast = true;
  for (size_t i = 0; i < kProgram.size(); ++i) MemPoke(m, 0x8000 + static_cast<int>(i), kProgram[i]);
  for (size_t i = 0; i < kSubroutine.size(); ++i) MemPoke(m, 0x8040 + static_cast<int>(i), kSubroutine[i]);
  for (size_t i = 0; i < kHandler.size(); ++i) MemPoke(m, 0x0038 + static_cast<int>(i), kHandler[i]);
  m.cpu.PC = 0x8000;
  m.cpu.IM = 1;
  m.cpu.IFF1 = m.cpu.IFF2 = 1;

  uint64_t tstates = 0;
  for (auto _ : state) {
    const uint64_t before = m.cpu.cycleTotal + static_cast<uint64_t>(m.cpu.frameClock);
    host.target = host.frames + kFramesPerIteration;
    m.cpu.running = 1;
    RunLoop(m);
    tstates += m.cpu.cycleTotal + static_cast<uint64_t>(m.cpu.frameClock) - before;
  }
  // Emulated T-states per host second: "1G/s" is an effective 1000 MHz.
  state.counters["clock"] = benchmark::Counter(static_cast<double>(tstates), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunLoopFast)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
