// The 4 MB expansion file of any bytes (offset-major: file byte o * 256 + b
// is bank b, offset o): every bank reads back through page 3 and page 0,
// and the machine runs it.
#include <cstdlib>
#include <vector>

#include "fuzz_machine.h"
#include "media/cartridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMachine& f = FuzzMachine::Get(0, FuzzMachine::Expansion::ClearedByLoader);
  Machine& m = f.m;
  m.mem.cartridge = kMexCartridge;
  RefreshPageMap(m);
  const std::vector<uint8_t> file(data, data + size);
  ApplyCartridge(m, &file);
  SetPortElement(m, 2, 0x08);  // the expansion in page 0 and page 3
  for (size_t i = 0; i < size && i < 4096; ++i) {
    const int bank = static_cast<int>(i & 0xFF), offset = static_cast<int>(i >> 8);
    SetPortElement(m, 160, static_cast<uint8_t>(bank));
    if (MemPeek(m, 0xC000 + offset) != data[i] || MemPeek(m, offset) != data[i]) std::abort();
  }
  SetPortElement(m, 160, size ? data[0] : 0);
  m.cpu.PC = 0xC000;
  f.Run(3000);
  return 0;
}
