// The timeline's costs on a program that rewrites memory all the time
// (pushes a new pseudo-random word at a time over 16 KB, about 2.4 KB a
// frame that do not pack): the recording of one frame (against the 20 ms a frame lasts at
// Normal speed), going one second back, and the memory of 60 seconds of
// history, as the history's bytes and as the whole process's resident size.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "run/run_loop.h"
#include "timeline/timeline.h"

namespace {

// 8000 LD DE,9E37h; LD HL,1; loop: LD SP,8000h; LD C,32; outer: LD B,0
// inner: PUSH HL; LD A,L; RRCA; XOR H; LD L,A; ADD HL,DE; DJNZ inner; DEC C; JR NZ,outer; JP loop
// (16 KB below the program, a new pseudo-random word for every push)
const std::vector<uint8_t> kWriter = {0x11, 0x37, 0x9E, 0x21, 0x01, 0x00, 0x31, 0x00, 0x80, 0x0E, 0x20,
                                      0x06, 0x00, 0xE5, 0x7D, 0x0F, 0xAC, 0x6F, 0x19, 0x10, 0xF8,
                                      0x0D, 0x20, 0xF3, 0xC3, 0x06, 0x80};

class OneFrame final : public Host {
 public:
  explicit OneFrame(Machine& m) : m_(m) {}
  void Yield() override { m_.cpu.running = 0; }
  void Message(const std::string&, const std::string&, Icon) override {}

 private:
  Machine& m_;
};

struct Writer {
  std::unique_ptr<Machine> m = std::make_unique<Machine>();
  OneFrame host{*m};
  Timeline timeline;
  Writer() {
    m->host = &host;
    SetPortElement(*m, 2, 0xB0);
    m->options.fast = true;
    for (size_t i = 0; i < kWriter.size(); ++i) m->mem.image[0x8000 + i] = kWriter[i];
    m->cpu.PC = 0x8000;
    m->cpu.IFF1 = m->cpu.IFF2 = 0;
  }
  void Frame() {
    m->cpu.running = 1;
    RunLoop(*m);
  }
};

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Time of one frame's recording alone (the frame's run is not timed).
void BM_TimelineRecordOneFrame(benchmark::State& state) {
  Writer w;
  w.timeline.Start(*w.m);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.Frame();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    w.timeline.Record(*w.m);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["percent_of_one_core_at_normal_speed"] = seconds / double(state.iterations()) / 0.020 * 100.0;
}
BENCHMARK(BM_TimelineRecordOneFrame)->Unit(benchmark::kMicrosecond);

// 60 seconds recorded, then `frames` back from the newest frame, over and
// over, at `spread` different places within reach.
void SeekBack(benchmark::State& state, int64_t frames, int64_t spread) {
  Writer w;
  w.timeline.Start(*w.m);
  for (int i = 0; i < 60 * kTimelineFramesPerSecond; ++i) {
    w.Frame();
    w.timeline.Record(*w.m);
  }
  const int64_t newest = w.timeline.Newest();
  int64_t back = 0;
  for (auto _ : state) {
    back = back % spread + 1;
    if (!w.timeline.Seek(*w.m, newest - frames - back).empty()) state.SkipWithError("seek failed");
  }
  state.counters["history_MB"] = double(w.timeline.Bytes()) / 1e6;
  state.counters["process_resident_MB"] = ResidentMegabytes();
}

// One second back, at various places within that second.
void BM_TimelineOneSecondBack(benchmark::State& state) { SeekBack(state, 50, 40); }
BENCHMARK(BM_TimelineOneSecondBack)->Unit(benchmark::kMillisecond);

// Back into the thinned seconds (half a minute back), where frames are run again.
void BM_TimelineThirtySecondsBack(benchmark::State& state) { SeekBack(state, 1500, 4); }
BENCHMARK(BM_TimelineThirtySecondsBack)->Unit(benchmark::kMillisecond);

}  // namespace
