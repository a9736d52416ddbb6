// What a recording costs the machine's thread per frame: the sound mixed
// and appended to a WAV, and a video picture composed and handed to the
// encoder's thread (the encoding itself runs beside; at Normal speed its
// cost shows in the process's CPU time, not in the frame). The files go to
// the temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/machine.h"
#include "platform/recorder.h"

namespace {

void RecordFrame(benchmark::State& state, const RecordingPlan& plan) {
  auto m = std::make_unique<Machine>();
  Recorder r(*m);
  if (!r.Start(plan, StreamFile::Mode::InPlace).empty()) {
    state.SkipWithError("cannot record to the temporary folder");
    return;
  }
  std::vector<uint8_t> tone(441);
  for (int i = 0; i < 441; ++i) tone[i] = (i / 22) & 1 ? 248 : 128;
  for (auto _ : state) {
    r.Heard(tone.data(), 441);
    r.Frame();
  }
  r.Finish();
  for (const std::string& f : {plan.wav, plan.video})
    if (!f.empty()) std::filesystem::remove(f);
}

std::string Temp(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void WavFrame(benchmark::State& state) { RecordFrame(state, {Temp("kv_bench.wav"), false, "", false, "", 0}); }
BENCHMARK(WavFrame);

void Mp4Frame(benchmark::State& state) { RecordFrame(state, {"", false, Temp("kv_bench.mp4"), false, "", 0}); }
BENCHMARK(Mp4Frame)->Unit(benchmark::kMillisecond);

void LosslessFrame(benchmark::State& state) { RecordFrame(state, {"", false, Temp("kv_bench.mkv"), true, "", 0}); }
BENCHMARK(LosslessFrame)->Unit(benchmark::kMillisecond);

}  // namespace
