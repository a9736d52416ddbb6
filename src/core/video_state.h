#pragma once
// State of the screen renderer: the frame image, the border colour slots
// written during a frame, the screen-noise generator and the light pen
// position that the main window reports.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kBorderSlots = 288;

// Seed of the screen-noise generator after start-up; tests set their own.
inline constexpr uint64_t kNoiseSeed = 0x9E3779B97F4A7C15ull;

struct Video {
  // 512 x 512 pixels, rows from the top; each pixel is 0x00RRGGBB, which in
  // memory is the bytes blue, green, red, 0.
  std::vector<uint32_t> frame = std::vector<uint32_t>(512 * 512, 0);
  std::array<uint32_t, kBorderSlots> border{};  // 0x00RRGGBB colour per slot of the frame
  uint64_t noiseState = kNoiseSeed;             // "Screen noise" generator; never zero
  int lightPenAddress = 0;                     // set by mouse moves; copied to R16/R17 per frame
};
