// The memory image and the port array in the whole-machine state. The page
// map is built again from them; the ROM regions travel with the image, so a
// state needs no ROM file to run.

#include "hw/memory_state.h"

#include <string>

#include "core/staged_machine.h"
#include "hw/memory.h"
#include "hw/ports.h"

namespace {

template <class Io, class M>
void MemoryFields(Io& io, M& m) {
  io.Fixed(m.mem.image, kImageSize);
}

template <class Io, class M>
void PortFields(Io& io, M& m) {
  io.Bytes(m.ports);
}

}  // namespace

void SaveMemoryState(const Machine& m, StateWriter& w) { MemoryFields(w, m); }
void LoadMemoryState(Machine& m, StateReader& r) {
  MemoryFields(r, m);
  RefreshPageMap(m);
}
void CheckMemoryState(StagedMachine& s, StateChecker& r) { MemoryFields(r, s); }
void SavePortsState(const Machine& m, StateWriter& w) { PortFields(w, m); }
void LoadPortsState(Machine& m, StateReader& r) {
  PortFields(r, m);
  RefreshPageMap(m);
}
void CheckPortsState(StagedMachine& s, StateChecker& r) { PortFields(r, s); }

namespace {

constexpr int kNameBytes = 4;

std::string Bytes(const Machine& m, int (*at)(const Machine&, int)) {
  std::string s;
  for (int i = 0; i < kNameBytes; ++i) s += static_cast<char>(at(m, i));
  return s;
}

}  // namespace

DeviceView MemoryView(const Machine& m) {
  const uint8_t map = m.ports[2];
  DeviceView v;
  v.Number("page0", map >> 3 & 3);
  v.Number("page1", map >> 2 & 1);
  v.Number("page2", map >> 5 & 1);
  v.Number("page3", map >> 6 & 3);
  v.Number("iomBank", m.ports[3] >> 6 & 3);
  v.Number("hbfBank", m.ports[24] >> 4 & 3);
  v.Number("vidBank", m.ports[15] >> 4 & 3);
  v.Text("hbfName", Bytes(m, [](const Machine& mm, int i) -> int { return mm.mem.image[size_t(kHbf + i)]; }));
  v.Text("ioName", (map >> 6 & 3) == 3
                       ? Bytes(m, [](const Machine& mm, int i) -> int { return MemInspect(mm, 0xC000 + i); })
                       : std::string());
  return v;
}

DeviceView PortsView(const Machine& m) {
  DeviceView v;
  v.Numbers("ports", m.ports);
  return v;
}
