// Speed of the run loop in Fast mode on each CPU-bound program of
// bench/mix_program.h (the argument is its place in the table): emulated
// T-states per second of host time, reported as "clock" (1G/s = 1000 MHz). The machine runs in
// flat RAM (port 2 = 0xB0 maps U0..U3), without ROM and without a reset;
// each iteration runs a fixed number of frames, ended by the host's yield.
// The Armed variants run the same mix with one debugger break armed that
// never stops it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/host.h"
#include "core/machine.h"
#include "debug/debugger.h"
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

// The mix in Fast mode, with `arm` given the machine before the first run.
template <typename Arm>
void RunMix(benchmark::State& state, Arm arm) {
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
  Debugger debugger(m);
  arm(m, debugger);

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

void BM_RunLoopFast(benchmark::State& state) {
  RunMix(state, [](Machine&, Debugger&) {});
}
BENCHMARK(BM_RunLoopFast)
    ->DenseRange(0, static_cast<int>(mix::Programs().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same mix with the debugger armed, none of its breaks ever stopping:
// what a breakpoint, a watched 4 KB piece, a port watch and a condition cost.
void Arm(Debugger& d, BreakKind kind, const char* where, const char* condition = "") {
  BreakRule s;
  s.kind = kind;
  s.where = where;
  s.condition = condition;
  std::string error;
  d.Add(s, error);
}

// The monitor's "Address" box on an address never reached: the armed loop alone.
void BM_RunLoopArmedAddressBox(benchmark::State& state) {
  RunMix(state, [](Machine& m, Debugger&) {
    m.breaks.debug = m.breaks.onAddress = true;
    m.breaks.address = 0x7000;
    SetBreaks(m.breaks);
  });
}
BENCHMARK(BM_RunLoopArmedAddressBox)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RunLoopArmedExecute(benchmark::State& state) {
  RunMix(state, [](Machine&, Debugger& d) { Arm(d, BreakKind::Execute, "7000h"); });
}
BENCHMARK(BM_RunLoopArmedExecute)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A breakpoint on the inner loop whose condition never holds: evaluated 32 times a round.
void BM_RunLoopArmedCondition(benchmark::State& state) {
  RunMix(state, [](Machine&, Debugger& d) { Arm(d, BreakKind::Execute, "800Ch", "B==0FFh && (HL)==1"); });
}
BENCHMARK(BM_RunLoopArmedCondition)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A write watch in a piece the mix never touches: the page map keeps every piece it uses.
void BM_RunLoopArmedWatchIdlePiece(benchmark::State& state) {
  RunMix(state, [](Machine&, Debugger& d) { Arm(d, BreakKind::Write, "4000h"); });
}
BENCHMARK(BM_RunLoopArmedWatchIdlePiece)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A write watch on an unwritten byte of the piece the mix reads and writes (A000h..AFFFh):
// every access there takes the decoder and the map test.
void BM_RunLoopArmedWatchBusyPiece(benchmark::State& state) {
  RunMix(state, [](Machine&, Debugger& d) { Arm(d, BreakKind::Write, "0AFFFh"); });
}
BENCHMARK(BM_RunLoopArmedWatchBusyPiece)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RunLoopArmedPortWatch(benchmark::State& state) {
  RunMix(state, [](Machine&, Debugger& d) { Arm(d, BreakKind::Io, "0F0h"); });
}
BENCHMARK(BM_RunLoopArmedPortWatch)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
