// The memory image and the port array in the whole-machine state. The page
// map is built again from them; the ROM regions travel with the image, so a
// state needs no ROM file to run.

#include "hw/memory_state.h"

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
