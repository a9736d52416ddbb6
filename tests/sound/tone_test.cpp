// The tone generator's image: the square wave's frequency rules, the
// silent cases, the sampled path's slots and held level, and when the
// loop is (re)started and from where.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "sound/tone.h"

namespace {

// Keeps what the machine asks of the sound output.
class SoundHost : public HeadlessHost {
 public:
  std::vector<int> loopStarts;  // `from` of every SoundLoop
  int patches = 0, lastFollow = -1;
  std::vector<std::string> files;
  int waited = 0;
  void SoundLoop(const uint8_t*, int count, int from) override {
    EXPECT_EQ(count, 22050);
    loopStarts.push_back(from);
  }
  void SoundPatch(const uint8_t*, int, int, int follow) override {
    ++patches;
    lastFollow = follow;
  }
  void SoundFile(const std::string& name) override { files.push_back(name); }
  void Wait(int ms) override { waited += ms; }
};

struct ToneMachine {
  Machine m;
  SoundHost host;
  ToneMachine() {
    m.host = &host;
    BuildSoundImage(m, 1, kSoundRate, 1.0);  // as start-up does
  }
  const uint8_t* samples() const { return m.sound.image.data() + 44; }
  // Pitch, oscillator on/off and volume as the machine's software writes them.
  void Set(int pitch, bool on, int volume) {
    m.ports[4] = pitch & 0xFF;
    m.ports[5] = static_cast<uint8_t>((pitch >> 8) | (on ? 0x10 : 0));
    m.ports[6] = static_cast<uint8_t>(0x80 | volume << 2);
  }
  // Where the square wave toggles.
  std::vector<int> Toggles() const {
    std::vector<int> at;
    for (int i = 1; i < 22050; ++i)
      if (samples()[i] != samples()[i - 1]) at.push_back(i);
    return at;
  }
  bool Silent() const {
    for (int i = 0; i < 22050; ++i)
      if (samples()[i] != 128) return false;
    return true;
  }
};

TEST(ToneGenerator, ImageHeader) {
  Machine m;
  EXPECT_TRUE(m.sound.image.empty()) << "made at the first use";
  StartLoop(m);
  const std::vector<uint8_t>& img = m.sound.image;
  ASSERT_EQ(img.size(), 22094u);
  auto u32 = [&](int at) { return img[at] | img[at + 1] << 8 | img[at + 2] << 16 | uint32_t(img[at + 3]) << 24; };
  auto u16 = [&](int at) { return img[at] | img[at + 1] << 8; };
  EXPECT_EQ(std::memcmp(img.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(4), 22086u);
  EXPECT_EQ(std::memcmp(img.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);
  EXPECT_EQ(u16(22), 1);
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(28), 22050u);
  EXPECT_EQ(u16(32), 1);
  EXPECT_EQ(u16(34), 8);
  EXPECT_EQ(std::memcmp(img.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), 22050u);
  for (size_t i = 44; i < img.size(); ++i) ASSERT_EQ(img[i], 128) << i;
}

// The frequency heard is 11025 / (samples per half period); the table's
// cases sit where the rounding and the floor decide.
TEST(ToneGenerator, SquareWaveFrequency) {
  struct Case {
    int pitch;
    double hz;
    const char* why;
  } cases[] = {
      {0, 50, "47.7 rounds to 48, raised to the 50 Hz floor"},
      {4000, 2035, "2034.505 rounds up"},
      {971, 62, "exactly 62.5 goes to the even neighbour"},
      {3315, 250, "250.08"},
  };
  for (const Case& c : cases) {
    ToneMachine t;
    t.Set(c.pitch, true, 15);
    SoundFrameUpdate(t.m);
    const std::vector<int> at = t.Toggles();
    ASSERT_GT(at.size(), 10u) << c.why;
    const double hz = 11025.0 * double(at.size() - 1) / double(at.back() - at.front());
    EXPECT_NEAR(hz, c.hz, 0.25) << "pitch " << c.pitch << ": " << c.why;
    EXPECT_EQ(*std::max_element(t.samples(), t.samples() + 22050), 128 + 120);
    EXPECT_EQ(*std::min_element(t.samples(), t.samples() + 22050), 128);
  }
}

TEST(ToneGenerator, SilentOscillators) {
  struct Case {
    int pitch, volume;
    const char* why;
  } cases[] = {{4095, 15, "pitch 4095"}, {1000, 0, "volume 0"}, {0, 0, "volume 0 at the floor"}};
  for (const Case& c : cases) {
    ToneMachine t;
    t.Set(2000, true, 9);
    SoundFrameUpdate(t.m);  // a wave first, so silence must be written
    t.Set(c.pitch, true, c.volume);
    SoundFrameUpdate(t.m);
    EXPECT_TRUE(t.Silent()) << c.why;
    EXPECT_EQ(t.host.loopStarts.size(), 2u) << c.why;
  }
  ToneMachine t;
  t.Set(4095, true, 15);
  EXPECT_EQ(SoundReload(t.m), 16);
}

TEST(ToneGenerator, RefillOnlyWhenAParameterChanges) {
  ToneMachine t;
  t.Set(3000, true, 8);
  SoundFrameUpdate(t.m);
  const std::vector<uint8_t> wave(t.samples(), t.samples() + 22050);
  t.m.sound.image[44 + 5] = 77;  // would be overwritten by a refill
  for (int frame = 0; frame < 3; ++frame) SoundFrameUpdate(t.m);
  EXPECT_EQ(t.m.sound.image[44 + 5], 77);
  EXPECT_EQ(t.host.loopStarts.size(), 1u);

  // Only the volume changes: a new wave, and the loop starts again from the
  // same place a few slices behind the slice index.
  t.Set(3000, true, 4);
  SoundFrameUpdate(t.m);
  ASSERT_EQ(t.host.loopStarts.size(), 2u);
  EXPECT_EQ(t.host.loopStarts[1], t.host.loopStarts[0]);
  EXPECT_EQ(t.host.loopStarts[1], (50 - kLoopLagSlices) * 441);  // slice index 0
  EXPECT_EQ(*std::max_element(t.samples(), t.samples() + 22050), 128 + 32);
}

TEST(ToneGenerator, SampledFramesHoldTheLevel) {
  ToneMachine t;
  t.Set(0, false, 0);
  // A write of volume 5 at T-state 14200 lands in slot 100; the slots
  // before it repeat the level held from the frame before (0).
  t.m.cpu.frameClock = 14200;
  PortOut(t.m, 6, 0x80 | 5 << 2);
  EXPECT_EQ(t.m.sound.slotLevels[100], 16 + 10);
  SoundFrameUpdate(t.m);
  for (int i = 0; i < 441; ++i) ASSERT_EQ(t.samples()[i], i < 100 ? 128 : 128 + 40) << i;
  EXPECT_EQ(t.m.sound.slice, 1);
  for (uint8_t slot : t.m.sound.slotLevels) ASSERT_EQ(slot, 0);
  // A frame without a write holds the level throughout.
  SoundFrameUpdate(t.m);
  for (int i = 441; i < 882; ++i) ASSERT_EQ(t.samples()[i], 128 + 40) << i;
  // Tape slot values: 16 and 17 are samples 128 and 132.
  t.m.sound.slotLevels[0] = 17;
  t.m.sound.slotLevels[200] = 16;
  SoundFrameUpdate(t.m);
  EXPECT_EQ(t.samples()[882], 132);
  EXPECT_EQ(t.samples()[882 + 199], 132);
  EXPECT_EQ(t.samples()[882 + 200], 128);
  // The playback is asked to hear a few slices behind the slice index.
  EXPECT_EQ(t.host.patches, 3);
  EXPECT_EQ(t.host.lastFollow, LoopStart(t.m));
  EXPECT_EQ(t.host.lastFollow, (3 + 50 - kLoopLagSlices) % 50 * 441);
  // The slice index wraps after the fiftieth slice.
  for (int frame = 3; frame < 50; ++frame) SoundFrameUpdate(t.m);
  EXPECT_EQ(t.m.sound.slice, 0);
}

TEST(ToneGenerator, SampledPathSilencesAWaveOnce) {
  ToneMachine t;
  t.Set(2500, true, 15);
  SoundFrameUpdate(t.m);
  ASSERT_FALSE(t.Silent());
  t.Set(2500, false, 15);
  t.m.sound.slotLevels.fill(0);
  SoundFrameUpdate(t.m);  // held level 0: the whole second is silent
  EXPECT_TRUE(t.Silent());
  EXPECT_FALSE(t.m.sound.refilled);
  // Switching the same oscillator on again is a change: a fresh wave.
  t.Set(2500, true, 15);
  SoundFrameUpdate(t.m);
  EXPECT_FALSE(t.Silent());
}

TEST(ToneGenerator, SoundOptionOffFreezesEverything) {
  ToneMachine t;
  t.m.options.sound = false;
  t.Set(2000, true, 15);
  SoundFrameUpdate(t.m);
  t.Set(2000, false, 15);
  t.m.sound.slotLevels[0] = 40;
  SoundFrameUpdate(t.m);
  EXPECT_TRUE(t.Silent());
  EXPECT_EQ(t.m.sound.slice, 0);
  EXPECT_EQ(t.m.sound.slotLevels[0], 40);
  EXPECT_TRUE(t.host.loopStarts.empty());
  EXPECT_EQ(t.host.patches, 0);
}

TEST(ToneGenerator, ResetLeavesTheSoundAlone) {
  ToneMachine t;
  t.m.options.noRom = true;
  t.Set(0, false, 0);
  t.m.sound.slotLevels[0] = 30;
  SoundFrameUpdate(t.m);
  t.m.sound.slotLevels[3] = 20;
  t.m.cpu.soundCountdown = 1234;
  const std::vector<uint8_t> image = t.m.sound.image;
  HardwareReset(t.m);
  EXPECT_EQ(t.m.sound.image, image);
  EXPECT_EQ(t.m.sound.slice, 1);
  EXPECT_EQ(t.m.sound.held, 14);
  EXPECT_EQ(t.m.sound.slotLevels[3], 20);
  EXPECT_EQ(t.m.cpu.soundCountdown, 1234);
}

// The first strobe of a line plays the clatter, the machine stands 100 ms,
// and the loop starts again; the next strobe of the line plays nothing.
TEST(ToneGenerator, PrinterNoiseOncePerLine) {
  ToneMachine t;
  for (int byte : {int('A'), int('B'), 10, int('C')}) {
    PortOut(t.m, 1, static_cast<uint8_t>(byte));
    PortOut(t.m, 6, 0x00);
  }
  EXPECT_EQ(t.host.files, (std::vector<std::string>{"matrixprinter3.wav", "matrixprinter3.wav"}));
  EXPECT_EQ(t.host.waited, 200);
  EXPECT_EQ(t.host.loopStarts.size(), 2u);
}

}  // namespace
