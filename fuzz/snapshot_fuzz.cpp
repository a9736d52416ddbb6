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
  // Every input starts from the same fresh machine: its digest is taken once.
  static const uint64_t fresh = StateDigest(m);
  if (!LoadSnapShot(m, file)) {
    if (StateDigest(m) != fresh) std::abort();
    return;
  }
  // What was restored saves and restores to itself.
  const std::vector<uint8_t> saved = SaveSnapshot(m);
  FuzzMachine& g = FuzzMachine::Get(1);
  if (!LoadSnapShot(g.m, saved) || !Same(SaveSnapshot(g.m), saved)) std::abort();
  f.Run(3000);
  for (int port = 0x70; port <= 0x77; ++port) {  // the CRTC through its ports
    PortOut(m, static_cast<uint8_t>(port), 0xA5);
    (void)PortIn(m, static_cast<uint8_t>(port));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Try(std::vector<uint8_t>(data, data + size));
  if (size < kSnapshotSize) {
    // One buffer for every padded input: a fresh 240 KB vector per input costs more than the load.
    static std::vector<uint8_t> padded(kSnapshotSize);
    std::memcpy(padded.data(), kSnapshotMagic, 10);
    const size_t kept = std::min(size, kSnapshotSize - 10);
    if (kept) std::memcpy(padded.data() + 10, data, kept);
    std::memset(padded.data() + 10 + kept, 0, kSnapshotSize - 10 - kept);
    Try(padded);
  }
  return 0;
}
