// A snapshot of any bytes: refused without a change, or restored to a
// machine that runs, draws and saves. Inputs shorter than a snapshot are
// also tried as the header of one (magic put in front, the rest zero), so
// small inputs reach every field.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_machine.h"
#include "media/snapshot.h"

namespace {

void Try(const std::vector<uint8_t>& file) {
  FuzzMachine& f = FuzzMachine::Get(0);
  Machine& m = f.m;
  const std::vector<uint8_t> before = SaveSnapshot(m);
  if (!LoadSnapShot(m, file)) {
    if (SaveSnapshot(m) != before) std::abort();
    return;
  }
  // What was restored saves and restores to itself.
  const std::vector<uint8_t> saved = SaveSnapshot(m);
  FuzzMachine& g = FuzzMachine::Get(1);
  if (!LoadSnapShot(g.m, saved) || SaveSnapshot(g.m) != saved) std::abort();
  f.Run(3000);
  for (int port = 0x70; port <= 0x77; ++port) {  // the CRTC through its ports
    PortOut(m, static_cast<uint8_t>(port), 0xA5);
    (void)PortIn(m, static_cast<uint8_t>(port));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  Try(file);
  if (size < kSnapshotSize) {
    file.resize(kSnapshotSize, 0);
    std::memmove(file.data() + 10, file.data(), std::min(size, kSnapshotSize - 10));
    std::memcpy(file.data(), kSnapshotMagic, 10);
    Try(file);
  }
  return 0;
}
