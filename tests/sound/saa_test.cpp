#include "sound/saa.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/machine.h"

namespace {

struct Card {
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  Saa& s = m.saa;
  void Set(int reg, int value) {
    SaaWrite(m, 0xFF, static_cast<uint8_t>(reg));
    SaaWrite(m, 0xFE, static_cast<uint8_t>(value));
  }
  // One channel with a tone of octave 7, frequency 255 (7894 Hz, a flip every few samples).
  void Channel(int c, int left, int right) {
    Set(c, left | right << 4);
    Set(0x08 + c, 255);
    Set(0x10 + c / 2, 0x77);
    Set(0x14, 1 << c);
    Set(0x1C, 1);
  }
};

TEST(SaaToneTable, EachOctaveRunsFromItsStartToItsEnd) {
  const auto& t = SaaToneTable();
  const int ends[8][2] = {{31, 61},    {61, 122},   {122, 244},   {245, 488},
                          {489, 977},  {978, 1949}, {1960, 3908}, {3910, 7894}};
  for (int o = 0; o < 8; ++o) {
    EXPECT_EQ(t[o * 256], ends[o][0]) << "octave " << o;
    EXPECT_EQ(t[o * 256 + 255], ends[o][1]) << "octave " << o;
  }
}

TEST(SaaRegisters, PortsAndDecode) {
  Card k;
  k.Set(0x00, 0x1F);
  EXPECT_EQ(k.s.ampLeft[0], 15);
  EXPECT_EQ(k.s.ampRight[0], 1);
  SaaWrite(k.m, 0xFF, 0x3D);  // the latch keeps five bits: 0x1D
  EXPECT_EQ(k.s.latch, 0x1D);
  k.Set(0x11, 0x53);
  EXPECT_EQ(k.s.octave[2], 3);
  EXPECT_EQ(k.s.octave[3], 5);
  k.Set(0x15, 0x2A);
  EXPECT_EQ(k.s.noiseEnable, (std::array<uint8_t, 6>{0, 1, 0, 1, 0, 1}));
  k.Set(0x19, 0xB5);  // enable, external clock, 3-bit, mode 2, inverse right
  EXPECT_EQ(k.s.envEnable[1], 1);
  EXPECT_EQ(k.s.envExternalClock[1], 1);
  EXPECT_EQ(k.s.env3Bit[1], 1);
  EXPECT_EQ(k.s.envMode[1], 2);
  EXPECT_EQ(k.s.envInverseRight[1], 1);
  EXPECT_EQ(k.s.latch, 0x19) << "a data write leaves the latch";
}

TEST(SaaRender, MixerRoundsHalvesToEven) {
  // Sample 2 is the first with the tone level at 255. Channel 3: 255 / 30 x 15 = 127.5 -> 128,
  // heard as 128 / 12 + 128 = 138.67 -> 139; channel 0: 255 / 31 x 15 = 123.4 -> 123 -> 138.25 -> 138.
  for (auto [c, expected] : {std::pair{3, 139}, std::pair{0, 138}}) {
    Card k;
    k.Channel(c, 15, 0);
    SaaRenderChunk(k.m);
    EXPECT_EQ(k.s.block[0], 128) << c;
    EXPECT_EQ(k.s.block[4], expected) << c;
    EXPECT_EQ(k.s.block[5], 128) << c << ": nothing on the right";
  }
}

TEST(SaaRender, AllOutOffIsSilenceAndASixthChunkChangesNothing) {
  Card k;
  k.Channel(0, 15, 15);
  k.Set(0x1C, 0);
  for (int i = 0; i < 5; ++i) SaaRenderChunk(k.m);
  EXPECT_EQ(k.s.chunks, 5);
  for (uint8_t b : k.s.block) ASSERT_EQ(b, 128);
  k.Set(0x1C, 1);
  const auto before = k.s.block;
  const auto phase = k.s.tonePhase;
  SaaRenderChunk(k.m);
  EXPECT_EQ(k.s.chunks, 5);
  EXPECT_EQ(k.s.block, before);
  EXPECT_EQ(k.s.tonePhase, phase);
}

TEST(SaaRender, ResetRequestKeepsNoiseModesAndAllOut) {
  Card k;
  k.Channel(1, 9, 9);
  k.Set(0x16, 0x21);
  k.Set(0x18, 0x84);
  k.Set(0x1C, 3);  // all out + reset
  SaaRenderChunk(k.m);
  EXPECT_EQ(k.s.resetRequest, 0);
  EXPECT_EQ(k.s.ampLeft[1], 0);
  EXPECT_EQ(k.s.freq[1], 0);
  EXPECT_EQ(k.s.freqEnable[1], 0);
  EXPECT_EQ(k.s.envEnable[0], 0);
  EXPECT_EQ(k.s.envMode[0], 0);
  EXPECT_EQ(k.s.latch, 0);
  EXPECT_EQ(k.s.noiseMode[0], 1);
  EXPECT_EQ(k.s.noiseMode[1], 2);
  EXPECT_EQ(k.s.allOutEnable, 1);
}

// Counts the changes of the left samples of one chunk.
int Changes(const Saa& s) {
  int n = 0;
  for (int i = 1; i < kSaaChunkPairs; ++i) n += s.block[2 * i] != s.block[2 * i - 2];
  return n;
}

TEST(SaaRender, NoiseRates) {
  {  // Mode 0: a new value on every sample (of 11 output levels, about one in 11 repeats).
    Card k;
    k.Set(0x00, 15);
    k.Set(0x15, 1);
    k.Set(0x1C, 1);
    SaaRenderChunk(k.m);
    EXPECT_GT(Changes(k.s), 360);
  }
  // Mode 3 of generator 1 follows channel 3's tone: 2 x 122 Hz is about 10 new values
  // in 441 samples, 2 x 244 Hz about 20.
  for (auto [freq, low, high] : {std::tuple{0, 8, 11}, std::tuple{255, 17, 21}}) {
    Card k;
    k.Set(0x03, 15);
    k.Set(0x0B, freq);
    k.Set(0x11, 0x20);  // channel 3 octave 2
    k.Set(0x15, 1 << 3);
    k.Set(0x16, 0x30);
    k.Set(0x1C, 1);
    SaaRenderChunk(k.m);
    EXPECT_GE(Changes(k.s), low) << freq;
    EXPECT_LE(Changes(k.s), high) << freq;
  }
}

TEST(SaaRender, EnvelopeShapesChannelTwo) {
  Card k;
  k.Channel(2, 15, 15);
  k.Set(0x18, 0x80 | 1 << 1);  // enabled, mode 1: a level of 250 throughout
  SaaRenderChunk(k.m);
  // 123 x (250 / 255 single) = 120.59 -> 121, heard as 121 / 12 + 128 = 138.08 -> 138
  EXPECT_EQ(k.s.block[4], 138);
  Card off;
  off.Channel(2, 15, 15);
  off.Set(0x18, 0x80);  // mode 0: silence on the envelope channel
  SaaRenderChunk(off.m);
  EXPECT_EQ(off.s.block[4], 128);
}

class Link : public SaaLink {
 public:
  uint8_t handshake = kSaaIdle;
  int blocks = 0;
  std::array<uint8_t, kSaaBlockBytes> last{};
  uint8_t ReadHandshake() override { return handshake; }
  void WriteHandshake(uint8_t v) override { handshake = v; }
  void WriteBlock(const std::array<uint8_t, kSaaBlockBytes>& b) override {
    last = b;
    ++blocks;
  }
};

TEST(SaaBlockStep, TheHandshakeMovesOnlyOnARequest) {
  Card k;
  Link link;
  k.s.link = &link;
  k.Channel(0, 15, 15);
  for (int f = 0; f < 8; ++f) SaaFrame(k.m);
  EXPECT_EQ(k.s.chunks, 5) << "no player: five chunks, then nothing";
  EXPECT_EQ(link.blocks, 0);
  EXPECT_EQ(link.handshake, kSaaIdle);

  link.handshake = kSaaRequest;
  SaaFrame(k.m);
  EXPECT_EQ(link.blocks, 1);
  EXPECT_EQ(link.handshake, kSaaDelivered);
  EXPECT_EQ(k.s.chunks, 0);
  // The player is gone: the delivered block waits, nothing more is sent.
  SaaFrame(k.m);
  SaaFrame(k.m);
  EXPECT_EQ(link.blocks, 1);
  EXPECT_EQ(k.s.chunks, 2);

  // A request after one frame completes the block from the current registers.
  link.handshake = kSaaRequest;
  k.s.chunks = 0;
  SaaFrame(k.m);
  EXPECT_EQ(link.blocks, 2);
  EXPECT_NE(link.last[4 * kSaaChunkBytes + 4], 0);
}

}  // namespace
