// A whole-machine state of any bytes: refused without a change, or
// restored to a machine that saves to itself and runs. The first byte
// picks how the rest is read, so that small inputs reach every device's
// loader behind the packing and the large memory section:
//   0     the rest is a state file;
//   1     the rest is the device sections, packed as a state file packs them;
//   2...  a good machine's sections with one device's section (by the
//         byte) replaced by the rest, loaded as they are (the packing
//         around them is the first two kinds' to reach).
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "fuzz_machine.h"
#include "session/state_codec.h"

namespace {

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

// The good sections, in the table's order, with section `replaced` holding
// `body`; in a room kept from input to input (a fresh 300 KB vector is a
// mapping of its own under the address sanitizer, and mapping, faulting in
// and unmapping one costs more than the load it feeds).
const std::vector<uint8_t>& SectionsWith(size_t replaced, const std::vector<uint8_t>& body) {
  static StateWriter w;
  w.bytes.clear();
  for (size_t i = 0; i < Devices().size(); ++i) {
    const std::vector<uint8_t>& b = i == replaced ? body : GoodBodies()[i];
    w.Text(Devices()[i].name, 64);
    w.Blob(b, b.size());
  }
  return w.bytes;
}

// `load` (a state file's or the sections' own) onto a fresh machine: a
// refusal leaves it as it was, else what it holds saves and loads to itself
// and runs.
template <class Load>
void Try(Load load) {
  static std::vector<uint8_t> before, after;  // in rooms kept, as the sections' above
  FuzzMachine& f = FuzzMachine::Get(0);
  Machine& m = f.m;
  SaveDeviceStates(m, before);
  if (!load(m).empty()) {
    SaveDeviceStates(m, after);
    if (!Same(after, before)) std::abort();
    return;
  }
  SaveDeviceStates(m, before);
  FuzzMachine& g = FuzzMachine::Get(1);
  if (!LoadDeviceStates(g.m, before).empty()) std::abort();
  SaveDeviceStates(g.m, after);
  if (!Same(after, before)) std::abort();
  f.Run(3000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> rest(data + 1, data + size);
  if (data[0] <= 1) {
    const std::vector<uint8_t> file = data[0] == 0 ? rest : PackState(rest);
    Try([&](Machine& m) { return RestoreState(m, file); });
  } else {
    const std::vector<uint8_t>& sections = SectionsWith((data[0] - 2) % Devices().size(), rest);
    Try([&](Machine& m) { return LoadDeviceStates(m, sections); });
  }
  return 0;
}
