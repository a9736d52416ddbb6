/*
 * Builds a silent WAV image in memory and refills its halves in turn from a shared block. Poll
 * drives a one-byte handshake over several calls: idle turns into a request, and delivered data is
 * copied and answered with idle.
 */
#include "player/block_loop.h"

#include <algorithm>

#include "platform/mmapper.h"
#include "sound/saa.h"
#include "sound/wav.h"

std::array<uint8_t, kPlayerImageBytes> BuildPlayerImage() {
  constexpr int channels = 2, rate = 22050;
  constexpr double duration = 0.2;
  // 22050 * 0.2 * 2 gives 8820 data bytes.
  const auto header = WavHeader(channels, rate, 8, static_cast<uint32_t>(rate * duration * channels));
  std::array<uint8_t, kPlayerImageBytes> w{};
  std::copy(header.begin(), header.end(), w.begin());
  std::fill(w.begin() + kPlayerHeaderBytes, w.end(), 128);
  return w;
}

bool InStartWindow(int a, int o) {
  for (int k = 0; k < 5; ++k)
    if (a >= o + 200 * k && a <= o + 200 * k + 12) return true;
  return false;
}

// Both ends are excluded: phase 0 accepts 11 to 79, 211 to 279 and so on, phase 1 accepts 111 to
// 179, 311 to 379 and so on.
bool InFillWindow(int phase, int a) {
  const int first = phase == 0 ? 10 : 110;
  for (int k = 0; k < 5; ++k)
    if (a > first + 200 * k && a < first + 70 + 200 * k) return true;
  return false;
}

int BlockLoop::Poll(int a, MMapper& block, MMapper& handshake) {
  if (!InFillWindow(phase, a)) return -1;
  uint8_t byte = 0;
  handshake.ReadMap(&byte, 1);
  if (byte == kSaaIdle) {
    const uint8_t request = kSaaRequest;
    handshake.WriteMap(&request, 1);
    return -1;
  }
  if (byte != kSaaDelivered) return -1;
  uint8_t* half = image.data() + kPlayerHalf[phase];
  block.ReadMap(half, kPlayerHalfBytes);
  // Muted, the half holds the silent level of unsigned 8-bit sound: 0 would be full negative, a click and a step.
  if (mute) std::fill_n(half, kPlayerHalfBytes, 128);
  const uint8_t idle = kSaaIdle;
  // Idle is written only after the copy, as it marks the block as taken.
  handshake.WriteMap(&idle, 1);
  const int filled = phase;
  phase = 1 - phase;
  return filled;
}
