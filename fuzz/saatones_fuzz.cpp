// "saatones.dat" of any bytes: the check ends after the 2048th item, so a
// file it accepts stays accepted whatever follows, and it needs at least
// 2048 one-character items with their separators.
#include <cstdlib>
#include <string>

#include "fuzz_machine.h"
#include "sound/saa_tones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!SaaTonesValid(text)) return 0;
  if (size < 2 * 2048 - 1) std::abort();
  if (!SaaTonesValid(text + ",x\r\n")) std::abort();
  return 0;
}
