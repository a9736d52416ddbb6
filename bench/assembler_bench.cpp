// Both passes of the assembler over a large source: 48,000 lines with
// 16,000 labels (tests/support/big_asm_source.h), as the Assembler window
// or tvcrun --asm would assemble it.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/machine.h"
#include "debug/assembler.h"
#include "support/big_asm_source.h"

namespace {

void BM_AssembleLargeSource(benchmark::State& state) {
  const std::vector<std::string> lines = BigAssemblerSource();
  auto m = std::make_unique<Machine>();
  for (auto _ : state) {
    Assembler a(*m);
    benchmark::DoNotOptimize(a.Assemble(lines));
  }
  state.counters["lines/s"] = benchmark::Counter(double(lines.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AssembleLargeSource)->Unit(benchmark::kMillisecond);

}  // namespace
