#pragma once
// tvcrun --saa-wav: the SAA1099 card heard as a player that takes every
// block would hear it. One chunk is rendered each frame, as at Normal
// speed, and each block is taken as soon as it is full.

#include <cstdint>
#include <vector>

#include "core/machine.h"
#include "sound/saa.h"

class SaaRecorder : public SaaLink {
 public:
  explicit SaaRecorder(Machine& m) : m_(m) {}
  uint8_t ReadHandshake() override { return m_.saa.chunks == kSaaBlockChunks ? kSaaRequest : kSaaIdle; }
  void WriteHandshake(uint8_t) override {}
  void WriteBlock(const std::array<uint8_t, kSaaBlockBytes>& block) override {
    heard.insert(heard.end(), block.begin(), block.end());
  }
  // At every frame end; the paced run loop does the block step itself.
  void Frame() {
    if (m_.options.fast) SaaFrame(m_);
  }

  std::vector<uint8_t> heard;  // stereo, 22050 Hz, unsigned 8-bit

 private:
  Machine& m_;
};
