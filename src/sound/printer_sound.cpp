#include "sound/printer_sound.h"

#include <algorithm>
#include <cmath>

#include "core/device_state.h"
#include "sound/tone.h"
#include "sound/wav.h"

namespace {

constexpr int kLength = kSoundRate * 3 / 10;

// A fixed pseudo-random sequence, so every build makes the same file.
struct Noise {
  uint32_t state = 0x2545F491u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / float(1 << 24) * 2.0f - 1.0f;
  }
};

}  // namespace

std::vector<uint8_t> PrinterSoundWav() {
  // The head fires its needles every 2.5 ms, a short burst of noise that
  // rings down in about a millisecond; every ninth strike is the gap
  // between two characters. Under it the carriage motor hums at 100 Hz.
  std::vector<float> wave(kLength, 0.0f);
  Noise noise;
  const int strike = kSoundRate / 400;
  for (int start = 0, n = 0; start < kLength; start += strike, ++n) {
    if (n % 9 == 8) continue;
    const float strength = 0.55f + 0.45f * std::fabs(noise.Next());
    for (int i = 0; i < strike && start + i < kLength; ++i)
      wave[start + i] += strength * noise.Next() * std::exp(-i / 12.0f);
  }
  for (int i = 0; i < kLength; ++i) {
    wave[i] += 0.12f * std::sin(2.0f * 3.14159265f * 100.0f * i / kSoundRate);
    const float fade = std::min(1.0f, (kLength - i) / (0.02f * kSoundRate));  // no click at the end
    wave[i] *= fade;
  }
  std::vector<uint8_t> samples(kLength);
  for (int i = 0; i < kLength; ++i)
    samples[i] = static_cast<uint8_t>(std::clamp(128.0f + 90.0f * wave[i], 0.0f, 255.0f));
  return MakeWav8(1, kSoundRate, samples);
}
