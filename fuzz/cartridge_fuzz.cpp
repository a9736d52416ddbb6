// An ordinary cartridge of any bytes: CART holds its first 16 KB and zeros
// after, and the machine runs it from page 3.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fuzz_machine.h"
#include "media/cartridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMachine& f = FuzzMachine::Get(0, FuzzMachine::Expansion::ClearedByLoader);
  Machine& m = f.m;
  m.mem.cartridge = "game.crt";
  RefreshPageMap(m);
  const std::vector<uint8_t> file(data, data + size);
  ApplyCartridge(m, &file);
  const size_t held = std::min<size_t>(size, kCartSize);
  std::vector<uint8_t> expected(data, data + held);
  expected.resize(kCartSize, 0);
  if (!SameBytes(m.mem.image.data() + kCart, expected.data(), kCartSize)) std::abort();
  SetPortElement(m, 2, 0x20);  // CART in page 3, RAM below
  m.cpu.PC = 0xC000;
  f.Run(3000);
  return 0;
}
