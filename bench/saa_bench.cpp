// Cost of the SAA1099 card per frame: one chunk rendered (441 stereo pairs,
// all six channels with noise and an envelope), and the block step that
// completes and delivers a block to a player that asks for it.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/machine.h"
#include "sound/saa.h"

namespace {

void Busy(Machine& m) {
  auto set = [&m](int reg, int value) {
    SaaWrite(m, 0xFF, static_cast<uint8_t>(reg));
    SaaWrite(m, 0xFE, static_cast<uint8_t>(value));
  };
  for (int c = 0; c < 6; ++c) {
    set(c, 0x9F);
    set(0x08 + c, 40 * c);
  }
  for (int r : {0x10, 0x11, 0x12}) set(r, 0x53);
  set(0x14, 0x3F);
  set(0x15, 0x21);
  set(0x16, 0x31);
  set(0x18, 0x84);
  set(0x19, 0x86);
  set(0x1C, 1);
}

void RenderChunk(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  Busy(*m);
  for (auto _ : state) {
    m->saa.chunks = 0;
    SaaRenderChunk(*m);
    benchmark::DoNotOptimize(m->saa.block.data());
  }
}
BENCHMARK(RenderChunk);

class Taker : public SaaLink {
 public:
  uint8_t ReadHandshake() override { return kSaaRequest; }
  void WriteHandshake(uint8_t) override {}
  void WriteBlock(const std::array<uint8_t, kSaaBlockBytes>& b) override { benchmark::DoNotOptimize(b.data()); }
};

// A request answered every frame: four chunks more, the block handed over.
void BlockStep(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  Busy(*m);
  Taker taker;
  m->saa.link = &taker;
  for (auto _ : state) SaaFrame(*m);
}
BENCHMARK(BlockStep);

}  // namespace
