#pragma once
// What the user hears, as one 16-bit stereo stream at 44.1 kHz: the
// built-in output (the tone, the sampled sound and the printer's clatter,
// 22050 Hz mono as the output plays them) plus the SAA1099 card's chunks
// as the player plays them, each at the full scale its own output has,
// summed and clipped as the sound server sums them. Both sources are
// doubled to 44.1 kHz by linear interpolation. The built-in output is the
// clock: the card's chunks queue up and are taken at the same pace
// (silence while none is there), so a run repeats byte for byte.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "sound/saa.h"

inline constexpr int kMixRate = 44100;
inline constexpr int kMixPerFrame = 2 * 441;  // stereo frames per emulated frame

class SoundMixer : public SaaTap {
 public:
  // `perChannel`: also keep each SAA1099 channel's share of the mix, one stereo stream each.
  explicit SoundMixer(bool perChannel = false) : perChannel_(perChannel) {}

  void Chunk(const uint8_t* mixed, const Channels& left, const Channels& right) override;
  // `n` samples of the built-in output: appends 2n stereo frames to `mixed`
  // (and to each channel's stream).
  void Mix(const uint8_t* tone, int n);

  std::vector<int16_t> mixed;                     // left, right, ...: the caller takes and clears it
  std::array<std::vector<int16_t>, 6> channels;   // the same, one per SAA1099 channel

 private:
  // One chunk at the mix's scale: left, right, then each channel's left, right.
  struct Pair {
    int l, r;
    std::array<int, 12> ch;
  };
  bool perChannel_;
  std::deque<Pair> queue_;  // the card's pairs not yet heard
  Pair lastSaa_{0, 0, {}};
  int lastTone_ = 0;
};
