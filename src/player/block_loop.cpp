#include "player/block_loop.h"

#include <algorithm>

#include "platform/mmapper.h"
#include "sound/saa.h"

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::array<uint8_t, kPlayerImageBytes> BuildPlayerImage() {
  constexpr int channels = 2, rate = 22050, bits = 8;
  constexpr double duration = 0.2;
  const uint32_t data = static_cast<uint32_t>(rate * duration * channels);
  std::array<uint8_t, kPlayerImageBytes> w{};
  std::fill(w.begin() + kPlayerHeaderBytes, w.end(), 128);
  std::copy_n("RIFF", 4, w.begin());
  Put32(&w[4], kPlayerImageBytes - 8);
  std::copy_n("WAVEfmt ", 8, w.begin() + 8);
  Put32(&w[16], 16);
  Put16(&w[20], 1);
  Put16(&w[22], channels);
  Put32(&w[24], rate);
  Put32(&w[28], channels * bits * rate / 8);
  Put16(&w[32], 2);
  Put16(&w[34], bits);
  std::copy_n("data", 4, w.begin() + 36);
  Put32(&w[40], data);
  return w;
}

bool InStartWindow(int a, int o) {
  for (int k = 0; k < 5; ++k)
    if (a >= o + 200 * k && a <= o + 200 * k + 12) return true;
  return false;
}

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
  if (mute) std::fill_n(half, kPlayerHalfBytes, 0);
  const uint8_t idle = kSaaIdle;
  handshake.WriteMap(&idle, 1);
  const int filled = phase;
  phase = 1 - phase;
  return filled;
}
