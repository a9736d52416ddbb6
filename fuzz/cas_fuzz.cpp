// A cassette file of any bytes: refused whole or loaded, never beyond the
// RAM; what loads saves back to the same data.
#include <cstdlib>
#include <vector>

#include "fuzz_machine.h"
#include "media/cas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMachine& f = FuzzMachine::Get();
  Machine& m = f.m;
  SetPortElement(m, 2, 0xB0);
  const std::vector<uint8_t> file(data, data + size);
  const uint8_t* image = m.mem.image.data();
  const size_t high = m.mem.image.size() - kVid0;
  const uint64_t ramBefore = Digest(image, kVid0), highBefore = Digest(image + kVid0, high);
  if (!LoadCAS(m, "fuzz.cas", file)) {
    // A refusal changes nothing.
    if (Digest(image, kVid0) != ramBefore || Digest(image + kVid0, high) != highBefore) std::abort();
    return 0;
  }
  const int end = m.mem.image[kBasicEnd] | m.mem.image[kBasicEnd + 1] << 8;
  const std::vector<uint8_t> saved = SaveCAS(m, kCasLoadAddress, end);
  if (end != 0 && (saved.size() > file.size() ||
                   !SameBytes(saved.data() + kCasHeaderSize, file.data() + kCasHeaderSize, saved.size() - kCasHeaderSize)))
    std::abort();
  if (Digest(image + kVid0, high) != highBefore) std::abort();  // nothing past FFFF
  return 0;
}
