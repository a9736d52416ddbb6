// Cost of the tone generator's frame update, per frame: the sampled path
// (441 samples written), a square-wave refill (22050 samples, when a
// parameter changed) and a steady tone (nothing to do).

#include <benchmark/benchmark.h>

#include <memory>

#include "core/machine.h"
#include "sound/tone.h"

namespace {

void SampledFrame(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  int level = 0;
  for (auto _ : state) {
    for (int s = 0; s < kSoundSlots; s += 40) m->sound.slotLevels[s] = static_cast<uint8_t>(16 + (level++ & 31));
    SoundFrameUpdate(*m);
    benchmark::DoNotOptimize(m->sound.image.data());
  }
}
BENCHMARK(SampledFrame);

void RefillFrame(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  m->ports[5] = 0x10 | 0x0C;
  m->ports[6] = 0x80 | 15 << 2;
  int pitch = 0;
  for (auto _ : state) {
    m->ports[4] = static_cast<uint8_t>(pitch++);  // a new pitch every frame
    SoundFrameUpdate(*m);
    benchmark::DoNotOptimize(m->sound.image.data());
  }
}
BENCHMARK(RefillFrame);

void SteadyToneFrame(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  m->ports[5] = 0x10 | 0x0C;
  m->ports[6] = 0x80 | 15 << 2;
  SoundFrameUpdate(*m);
  for (auto _ : state) {
    SoundFrameUpdate(*m);
    benchmark::DoNotOptimize(m->sound.image.data());
  }
}
BENCHMARK(SteadyToneFrame);

}  // namespace
