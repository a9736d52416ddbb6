#include "video/renderer.h"

// Placeholder until the renderer lands.
int PictureHeight(const Machine& m) { return m.options.basic22 ? 480 : m.crtc[6] * 8; }
void RenderPicture(Machine&) {}
void Srefresh2(Machine&) {}
void Srefresh4(Machine&) {}
void Srefresh16(Machine&) {}
void BorderDrawn(Machine&) {}
std::vector<uint32_t> ComposeSurface(const Machine&) {
  return std::vector<uint32_t>(kSurfaceWidth * kSurfaceHeight, 0);
}
