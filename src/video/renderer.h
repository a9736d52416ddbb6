#pragma once
// The screen renderer: the displayed video bank of the memory image turned
// into the 512 x 512 frame image, and the border bands around it.

#include <cstdint>
#include <vector>

#include "core/machine.h"

inline constexpr int kFrameWidth = 512, kFrameHeight = 512;
// The main window's client area, with the screen picture at (32, 32).
inline constexpr int kSurfaceWidth = 575, kSurfaceHeight = 577, kPictureLeft = 32, kPictureTop = 32;

// Height of the screen picture: 480 with "Basic 2.2", else R6 x 8.
int PictureHeight(const Machine& m);

// The picture part of a redraw: the frame image for the current mode
// (Srefresh2/4/16 by port 6's mode bits). Does nothing while the Z80
// monitor's "Screen" box (options.monitorScreen) is clear: the picture then
// keeps its last image, and its height should stay as it was too.
void RenderPicture(Machine& m);
void Srefresh2(Machine& m);
void Srefresh4(Machine& m);
void Srefresh16(Machine& m);

// The end of a border draw: every slot takes slot 287's colour, so the
// next frame starts with this frame's last border colour.
void BorderDrawn(Machine& m);

// The main window's surface as it would be shown: the border bands from the
// slots, with the screen picture (PictureHeight rows) at (32, 32).
// 0x00RRGGBB pixels, kSurfaceWidth x kSurfaceHeight, row-major.
std::vector<uint32_t> ComposeSurface(const Machine& m);
