#include "sound/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// A player that falls behind hears at most five chunks late: older ones go.
constexpr size_t kMostQueued = 5 * kSaaChunkPairs;

int16_t Clip(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Two output samples for one input sample: the midpoint from the last one, then the sample.
void Double(std::vector<int16_t>& out, int lastL, int lastR, int l, int r) {
  out.push_back(Clip((lastL + l) / 2));
  out.push_back(Clip((lastR + r) / 2));
  out.push_back(Clip(l));
  out.push_back(Clip(r));
}

}  // namespace

void SoundMixer::Chunk(const uint8_t* mixed, const Channels& left, const Channels& right) {
  for (int i = 0; i < kSaaChunkPairs; ++i) {
    Pair p{(mixed[2 * i] - 128) * 256, (mixed[2 * i + 1] - 128) * 256, {}};
    if (perChannel_)
      for (int c = 0; c < 6; ++c) {
        p.ch[2 * c] = static_cast<int>(std::lround(left[c][i] * 256 / 12.0));
        p.ch[2 * c + 1] = static_cast<int>(std::lround(right[c][i] * 256 / 12.0));
      }
    queue_.push_back(p);
  }
  while (queue_.size() > kMostQueued) queue_.pop_front();
}

void SoundMixer::Mix(const uint8_t* tone, int n) {
  mixed.reserve(mixed.size() + 4 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int t = (tone[i] - 128) * 256;
    Pair s{0, 0, {}};
    if (!queue_.empty()) {
      s = queue_.front();
      queue_.pop_front();
    }
    Double(mixed, lastTone_ + lastSaa_.l, lastTone_ + lastSaa_.r, t + s.l, t + s.r);
    if (perChannel_)
      for (int c = 0; c < 6; ++c) Double(channels[c], lastSaa_.ch[2 * c], lastSaa_.ch[2 * c + 1], s.ch[2 * c], s.ch[2 * c + 1]);
    lastTone_ = t;
    lastSaa_ = s;
  }
}
