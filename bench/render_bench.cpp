// One full redraw of the frame image: the 16-colour mode, and the 2-colour
// mode with "Screen noise" (the mode that draws a random number per byte).

#include <benchmark/benchmark.h>

#include <memory>

#include "core/machine.h"
#include "video/renderer.h"

namespace {

// The fill starts from a fixed seed, so each run and each mode redraws the same 16 KB picture. The
// caller still has to set port 6 to match the redraw it times: 0 for Srefresh2, 1 for Srefresh4, 2
// for Srefresh16.
std::unique_ptr<Machine> BusyScreen() {
  auto m = std::make_unique<Machine>();
  uint32_t x = 1;
  for (int i = 0; i < 0x4000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32. The top byte is stored because the low bits of such a
    // generator repeat quickly; the first step gives 1015568748, stored as 60.
    x = x * 1664525u + 1013904223u;
    m->mem.image[kVideoBankBase[0] + i] = static_cast<uint8_t>(x >> 24);
  }
  m->ports[96] = 0x01;
  m->ports[97] = 0x55;
  m->ports[98] = 0x14;
  m->ports[99] = 0x44;
  m->crtc[6] = 60;
  return m;
}

void BM_Srefresh16(benchmark::State& state) {
  auto m = BusyScreen();
  m->ports[6] = 2;
  for (auto _ : state) {
    Srefresh16(*m);
    // Letting the pointer escape and then clobbering memory makes the pixel writes count as
    // observed, so the compiler cannot drop them.
    benchmark::DoNotOptimize(m->video.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Srefresh16)->Unit(benchmark::kMicrosecond);

void BM_Srefresh2Noise(benchmark::State& state) {
  auto m = BusyScreen();
  m->ports[6] = 0;
  m->options.screenNoise = true;
  for (auto _ : state) {
    Srefresh2(*m);
    benchmark::DoNotOptimize(m->video.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Srefresh2Noise)->Unit(benchmark::kMicrosecond);

void BM_Srefresh4(benchmark::State& state) {
  auto m = BusyScreen();
  m->ports[6] = 1;
  for (auto _ : state) {
    Srefresh4(*m);
    benchmark::DoNotOptimize(m->video.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Srefresh4)->Unit(benchmark::kMicrosecond);

}  // namespace
