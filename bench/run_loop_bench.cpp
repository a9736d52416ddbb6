// Speed of the run loop in Fast mode on each CPU-bound program of
// bench/mix_program.h (the argument is its place in the table): emulated
// T-states per second of host time, reported as "clock" (1G/s = 1000 MHz). The machine runs in
// flat RAM (port 2 = 0xB0 maps U0..U3), without ROM and without a reset;
// each iteration runs a fixed number of frames, ended by the host's yield.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/host.h"
#include "core/machine.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "mix_program.h"
#include "run/run_loop.h"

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

void BM_RunLoopFast(benchmark::State& state) {
  Machine m;
  FrameCounter host(m);
  m.host = &host;
  SetPortElement(m, 2, 0xB0);
  m.options.fast = true;
  const mix::Program& program = mix::Programs()[static_cast<size_t>(state.range(0))];
  state.SetLabel(program.name);
  for (const mix::Piece& p : program.pieces)
    for (size_t i = 0; i < p.bytes.size(); ++i) MemPoke(m, p.at + static_cast<int>(i), p.bytes[i]);
  m.cpu.PC = mix::kStart;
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
BENCHMARK(BM_RunLoopFast)
    ->DenseRange(0, static_cast<int>(mix::Programs().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
