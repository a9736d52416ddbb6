// The border is the one raster effect the renderer keeps: each write to
// port 0 recolours the slots from the current 218 T-state slice to the end
// of the frame, and the redraw paints one two-row band per slot.

#include "video/border.h"

#include <algorithm>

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
