// The tape deck in the whole-machine state: the play file's name and the
// position of its next sample, and the output side. The samples are read
// again from the file by name.

#include "core/staged_machine.h"
#include "media/tape.h"

namespace {

template <class Io, class M>
void TapeFields(Io& io, M& m) {
  auto& t = m.tape;
  io.Text(t.playName, 4096);
  io.Int(t.position, 0, int64_t(1) << 40);
  io.Byte(t.outputLevel);
  io.Int(t.lastOutputTime, 0, 2 * kFrameLength);
}

}  // namespace

void SaveTapeState(const Machine& m, StateWriter& w) { TapeFields(w, m); }
void LoadTapeState(Machine& m, StateReader& r) { TapeFields(r, m); }
void CheckTapeState(StagedMachine& s, StateChecker& r) { TapeFields(r, s); }

DeviceView TapeView(const Machine& m) {
  DeviceView v;
  v.Text("playName", m.tape.playName);
  v.Number("position", static_cast<int64_t>(m.tape.position));
  v.Number("outputLevel", m.tape.outputLevel);
  v.Number("motorA", m.ports[5] >> 6 & 1);
  v.Number("motorB", m.ports[5] >> 7 & 1);
  return v;
}
