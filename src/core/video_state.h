#pragma once
// State of the screen renderer: the border colour slots written during a
// frame, and the light pen position that the main window reports.

#include <array>
#include <cstdint>

inline constexpr int kBorderSlots = 288;

struct Video {
  std::array<uint8_t, kBorderSlots> border{};  // border colour byte per slot of the frame
  int lightPenAddress = 0;                     // set by mouse moves; copied to R16/R17 per frame
};
