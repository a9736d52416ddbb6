// The border is the one raster effect the renderer keeps: each write to
// port 0 recolours the slots from the current 218 T-state slice to the end
// of the frame, and the redraw paints one two-row band per slot.

#include "video/border.h"

#include <algorithm>
#include <string>

#include "core/staged_machine.h"
#include "video/colours.h"
#include "video/renderer.h"

namespace {
constexpr int kSlotLength = 218;  // T-states per border slot
}

void BorderSet(Machine& m, uint8_t value) {
  const uint32_t colour = kSixteenColours[BorderIndex(value)];
  // A frame may overrun its 62500 T-states by one instruction; such a late
  // change still reaches the last slot, and so the next frame.
  const int first = std::clamp(m.cpu.frameClock / kSlotLength, 0, kBorderSlots - 1);
  std::fill(m.video.border.begin() + first, m.video.border.end(), colour);
}

void BorderRestore(Machine& m) { m.video.border.fill(kSixteenColours[BorderIndex(m.ports[0])]); }

void BorderDrawn(Machine& m) { m.video.border.fill(m.video.border[kBorderSlots - 1]); }

namespace {

// The CRTC registers (R0..R17 hold bytes; element 18 selects one of them),
// the border slots of the frame, the screen-noise generator and the light pen.
template <class Io, class M>
void VideoFields(Io& io, M& m) {
  for (size_t i = 0; i + 1 < m.crtc.size(); ++i) io.Int(m.crtc[i], 0, 0xFF);
  io.Int(m.crtc[18], 0, 0x1F);
  for (auto& slot : m.video.border) io.Int(slot, 0, 0xFFFFFF);
  io.U64(m.video.noiseState);
  if constexpr (Io::kLoading)
    if (m.video.noiseState == 0) io.Fail("a value out of range");  // the generator never reaches zero
  io.Int(m.video.lightPenAddress, 0, 0xFFFF);
}

}  // namespace

void SaveVideoState(const Machine& m, StateWriter& w) { VideoFields(w, m); }
void LoadVideoState(Machine& m, StateReader& r) { VideoFields(r, m); }
void CheckVideoState(StagedMachine& s, StateChecker& r) { VideoFields(r, s); }

DeviceView VideoView(const Machine& m) {
  static constexpr int kModeColours[4] = {2, 4, 16, 16};
  DeviceView v;
  v.Numbers("crtc", m.crtc);
  for (int i = 0; i < 4; ++i) v.Number("palette[" + std::to_string(i) + "]", m.ports[size_t(0x60 + i)]);
  v.Number("colours", kModeColours[m.ports[6] & 3]);
  v.Number("border", BorderIndex(m.ports[0]));
  return v;
}
