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
  const std::vector<uint8_t> before = m.mem.image;
  if (!LoadCAS(m, "fuzz.cas", file)) {
    if (m.mem.image != before) std::abort();  // a refusal changes nothing
    return 0;
  }
  const int end = m.mem.image[kBasicEnd] | m.mem.image[kBasicEnd + 1] << 8;
  const std::vector<uint8_t> saved = SaveCAS(m, kCasLoadAddress, end);
  if (end != 0 && !std::equal(saved.begin() + kCasHeaderSize, saved.end(), file.begin() + kCasHeaderSize)) std::abort();
  for (size_t i = kVid0; i < m.mem.image.size(); ++i)
    if (m.mem.image[i] != before[i]) std::abort();  // nothing past FFFF
  return 0;
}
