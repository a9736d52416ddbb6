// A play file of any bytes, decoded as the tape plays it: read in chunks
// of changing sizes, rewound and read again in one go, the same samples
// both times; then played through the status port.
#include <cstdlib>
#include <vector>

#include "fuzz_machine.h"
#include "media/tape.h"
#include "platform/sound_file.h"

namespace {
// A compressed file can stand for hours of samples: a run reads this many
// at most, enough for the deck to take a second chunk.
constexpr size_t kMostSamples = kTapeChunk + 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<TapeSource> tape = TapeSourceOfBytes(std::vector<uint8_t>(data, data + size));
  static std::vector<uint8_t> first(kMostSamples), again(kMostSamples);
  size_t read = 0;
  for (size_t step = 1; read < kMostSamples; step = step * 3 % 4099 + 1) {
    const size_t n = tape->Read(first.data() + read, std::min(step, kMostSamples - read));
    if (n > std::min(step, kMostSamples - read)) std::abort();
    if (n == 0) break;
    read += n;
  }
  tape->Rewind();
  size_t reread = 0;
  while (reread < read) {
    const size_t n = tape->Read(again.data() + reread, read - reread);
    if (n == 0) break;
    reread += n;
  }
  if (reread != read || !SameBytes(first.data(), again.data(), read)) std::abort();

  FuzzMachine& f = FuzzMachine::Get();
  tape->Rewind();
  InsertTape(f.m, std::move(tape));
  for (size_t i = 0; i < kMostSamples && i < read + 10; ++i) {
    f.m.cpu.frameClock = static_cast<int>(i % 60000);
    if (TapeInputLevel(f.m) != (i < read && first[i] >= 91)) std::abort();
  }
  InsertTape(f.m, nullptr);
  return 0;
}
