// A whole-machine state of any bytes: refused without a change, or
// restored to a machine that saves to itself and runs. The first byte
// picks how the rest is read, so that small inputs reach every device's
// loader behind the packing and the large memory section:
//   0     the rest is a state file;
//   1     the rest is the device sections, packed as a state file packs them;
//   2...  a good machine's sections with one device's section (by the
//         byte) replaced by the rest.
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "fuzz_machine.h"
#include "session/state_codec.h"

namespace {

std::vector<uint8_t> Sections(const std::vector<std::vector<uint8_t>>& bodies) {
  StateWriter w;
  size_t i = 0;
  for (const Device& d : Devices()) {
    w.Text(d.name, 64);
    w.Blob(bodies[i], bodies[i].size());
    ++i;
  }
  return std::move(w.bytes);
}

// Every device's section of a fresh machine.
const std::vector<std::vector<uint8_t>>& GoodBodies() {
  static const std::vector<std::vector<uint8_t>> bodies = [] {
    FuzzMachine& f = FuzzMachine::Get(0);
    std::vector<std::vector<uint8_t>> out;
    for (const Device& d : Devices()) {
      StateWriter w;
      d.save(f.m, w);
      out.push_back(std::move(w.bytes));
    }
    return out;
  }();
  return bodies;
}

void Try(const std::vector<uint8_t>& file) {
  FuzzMachine& f = FuzzMachine::Get(0);
  Machine& m = f.m;
  const std::vector<uint8_t> before = SaveDeviceStates(m);
  if (!RestoreState(m, file).empty()) {
    if (SaveDeviceStates(m) != before) std::abort();
    return;
  }
  // What was restored saves and restores to itself.
  const std::vector<uint8_t> saved = EncodeState(m);
  FuzzMachine& g = FuzzMachine::Get(1);
  if (!RestoreState(g.m, saved).empty() || SaveDeviceStates(g.m) != SaveDeviceStates(m)) std::abort();
  f.Run(3000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> rest(data + 1, data + size);
  if (data[0] == 0) {
    Try(rest);
  } else if (data[0] == 1) {
    Try(PackState(rest));
  } else {
    std::vector<std::vector<uint8_t>> bodies = GoodBodies();
    bodies[(data[0] - 2) % bodies.size()] = rest;
    Try(PackState(Sections(bodies)));
  }
  return 0;
}
