/*
 * Splits the light pen address into two bytes: 0x1234 gives 0x12 and 0x34.
 */
#include "video/light_pen.h"

void LPENRefresh(Machine& m) {
  const int high = m.video.lightPenAddress / 256;
  m.crtc[16] = high;
  m.crtc[17] = m.video.lightPenAddress - high * 256;
}
