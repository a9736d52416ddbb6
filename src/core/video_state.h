#pragma once
// State of the screen renderer: the border colour slots written during a
// frame, and the light pen position that the main window reports.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kBorderSlots = 288;

struct Video {
  // 512 x 512 pixels, rows from the top; each pixel is 0x00RRGGBB, which in
  // memory is the bytes blue, green, red, 0.
  std::vector<uint32_t> frame = std::vector<uint32_t>(512 * 512, 0);
  std::array<uint32_t, kBorderSlots> border{};  // 0x00RRGGBB colour per slot of the frame
  int lightPenAddress = 0;                     // set by mouse moves; copied to R16/R17 per frame
};
