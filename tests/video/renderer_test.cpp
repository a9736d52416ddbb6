// Frame images built from a few hand-placed video bytes. Each case names the
// pixels it expects as 0x00RRGGBB values; the renderer needs no processor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/machine.h"
#include "video/colours.h"
#include "video/renderer.h"

namespace {

constexpr uint32_t kBlack = 0, kWhiteish = Rgb(248, 224, 254), kMagenta = Rgb(255, 0, 255);

class Renderer : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;

  void SetUp() override {
    m.crtc[6] = 64;
    std::fill(m.video.frame.begin(), m.video.frame.end(), 0xDEADBEEF);  // nothing may stay unpainted
  }
  void Video(int offset, uint8_t v, int bank = 0) { m.mem.image[kVideoBankBase[bank] + offset] = v; }
  uint32_t Px(int x, int y) const { return m.video.frame[y * kFrameWidth + x]; }
  // The eight image pixels of video byte `column` (0..63) on image row y.
  std::vector<uint32_t> Byte(int column, int y) const {
    return {m.video.frame.begin() + y * kFrameWidth + column * 8,
            m.video.frame.begin() + y * kFrameWidth + column * 8 + 8};
  }
  using P = std::vector<uint32_t>;
};

TEST_F(Renderer, TwoColourByteInBlueGreenRedOrderOnTwoRows) {
  m.ports[6] = 0;
  m.ports[96] = 0x00;
  m.ports[97] = 0x55;
  Video(0, 0x80);
  RenderPicture(m);
  const P expected = {kWhiteish, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Byte(0, 0), expected);
  EXPECT_EQ(Byte(0, 1), expected);
  const uint8_t bytes[4] = {254, 224, 248, 0};  // blue, green, red, 0
  EXPECT_EQ(std::memcmp(m.video.frame.data(), bytes, 4), 0);
  EXPECT_EQ(Px(8, 0), kBlack);
  EXPECT_EQ(Px(0, 2), kBlack);  // the next emulated line
}

TEST_F(Renderer, PaletteColourRule) {
  struct Case { uint8_t p; uint32_t rgb; } cases[] = {
      {0x00, Rgb(0, 0, 0)},     {0x01, Rgb(0, 0, 127)},    {0x41, Rgb(0, 0, 254)},
      {0x04, Rgb(124, 0, 0)},   {0x44, Rgb(248, 0, 0)},    {0x10, Rgb(0, 112, 0)},
      {0x50, Rgb(0, 224, 0)},   {0x40, Rgb(0, 0, 0)},      {0x15, Rgb(124, 112, 127)},
      {0xAA, Rgb(0, 0, 0)},     {0xFF, Rgb(248, 224, 254)},  // the odd bits play no part
  };
  for (const Case& c : cases) {
    m.ports[6] = 0;
    m.ports[97] = c.p;
    Video(0, 0xFF);
    RenderPicture(m);
    EXPECT_EQ(Px(0, 0), c.rgb) << std::hex << int(c.p);
  }
}

TEST_F(Renderer, FourColourPixelsAreTwoWide) {
  m.ports[6] = 1;
  const uint8_t regs[4] = {0x01, 0x04, 0x10, 0x55};
  uint32_t pal[4];
  for (int i = 0; i < 4; ++i) pal[i] = PaletteColour(m.ports[96 + i] = regs[i]);
  Video(0, 0x88);  // pixel 0 from bits 7 and 3: palette 3
  Video(1, 0x21);  // pixel 2 from bit 5 (1), pixel 3 from bit 0 (2)
  RenderPicture(m);
  EXPECT_EQ(Byte(0, 0), (P{pal[3], pal[3], pal[0], pal[0], pal[0], pal[0], pal[0], pal[0]}));
  EXPECT_EQ(Byte(1, 1), (P{pal[0], pal[0], pal[0], pal[0], pal[1], pal[1], pal[2], pal[2]}));
}

TEST_F(Renderer, SixteenColourPixelsAreFourWide) {
  struct Case { uint8_t v; uint32_t left, right; } cases[] = {
      {0x40, kBlack, kBlack},                          // I alone is black in the picture
      {0x45, kBlack, kMagenta},                        // I R B on the right
      {0x80, kBlack, kBlack},
      {0x02, Rgb(0, 0, 128), kBlack},                  // B left
      {0x82, Rgb(0, 0, 255), kBlack},
      {0x2A, Rgb(192, 192, 192), kBlack},              // G R B without I
      {0x28, Rgb(128, 128, 0), kBlack},
      {0xAA, Rgb(255, 255, 255), kBlack},
      {0x10, kBlack, Rgb(0, 128, 0)},                  // G right
      {0x55, kBlack, Rgb(255, 255, 255)},
  };
  m.ports[6] = 2;
  m.ports[96] = 0x55;  // the palette plays no part
  for (const Case& c : cases) {
    Video(0, c.v);
    RenderPicture(m);
    const P expected = {c.left, c.left, c.left, c.left, c.right, c.right, c.right, c.right};
    EXPECT_EQ(Byte(0, 0), expected) << std::hex << int(c.v);
    EXPECT_EQ(Byte(0, 1), expected) << std::hex << int(c.v);
  }
  m.ports[6] = 3;  // mode 3 is the 16-colour mode too
  RenderPicture(m);
  EXPECT_EQ(Px(4, 0), Rgb(255, 255, 255));
}

TEST_F(Renderer, DisplayedBankComesFromPort15Bits4And5) {
  m.ports[6] = 0;
  m.ports[97] = 0x55;
  for (int bank = 0; bank < 4; ++bank) Video(0, static_cast<uint8_t>(0x80 >> bank), bank);
  m.ports[2] = 0x00;
  for (int bank = 0; bank < 4; ++bank) {
    m.ports[15] = static_cast<uint8_t>(bank << 4 | 0x0F);  // the processor's banks do not matter
    RenderPicture(m);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(x, 0), x == bank ? kWhiteish : kBlack) << bank << "," << x;
  }
}

TEST_F(Renderer, LinesWalkTheBankFromTheStartOffset) {
  m.ports[6] = 0;
  m.ports[97] = 0x55;
  Video(64 * 5 + 3, 0x01);  // line 5, byte 3, last pixel
  RenderPicture(m);
  EXPECT_EQ(Px(3 * 8 + 7, 10), kWhiteish);
  EXPECT_EQ(Px(3 * 8 + 7, 11), kWhiteish);
  m.crtc[12] = 0;
  m.crtc[13] = 16;  // start 64 bytes on: line 5 moves up to line 4
  RenderPicture(m);
  EXPECT_EQ(Px(3 * 8 + 7, 8), kWhiteish);
  EXPECT_EQ(Px(3 * 8 + 7, 10), kBlack);
  m.crtc[12] = 1;  // 1024 bytes on: line 16 first
  m.crtc[13] = 0;
  Video(1024 + 64, 0x80);
  RenderPicture(m);
  EXPECT_EQ(Px(0, 2), kWhiteish);
}

TEST_F(Renderer, LineRunningPastTheBankWrapsOnlyAfterTheLine) {
  m.ports[6] = 0;
  m.ports[97] = 0x55;
  m.crtc[12] = 15;
  m.crtc[13] = 255;  // start 0x3FFC: four bytes of the bank, then 60 that follow it
  Video(0x3FFC, 0x80);
  m.mem.image[kVideoBankBase[0] + 0x4000] = 0x80;  // the cartridge region after bank 0
  Video(0x3C, 0x80);                                // line 1 starts at 0x403C - 0x4000
  Video(0x00, 0xFF);                                // not on line 0 despite the wrap
  RenderPicture(m);
  EXPECT_EQ(Px(0, 0), kWhiteish);
  EXPECT_EQ(Px(4 * 8, 0), kWhiteish);
  EXPECT_EQ(Px(4 * 8 + 1, 0), kBlack);
  EXPECT_EQ(Px(0, 2), kWhiteish);
  EXPECT_EQ(Px(1, 2), kBlack);
}

TEST_F(Renderer, StartFarPastTheImageStaysInsideIt) {
  m.ports[6] = 0;
  m.ports[96] = 0x01;
  m.ports[97] = 0x55;
  m.ports[15] = 0x30;  // bank 3, the last one in the image
  m.crtc[12] = 255;
  m.crtc[13] = 255;  // start 0x67FFC; each line steps back 0x3FC0
  // Line 12 begins at 0x67FFC - 12 x 0x3FC0 = 0x382FC, inside the floppy ROM.
  m.mem.image[0x382FC] = 0x80;
  RenderPicture(m);
  EXPECT_EQ(Px(0, 0), PaletteColour(0x01));  // past the image: read as 0
  EXPECT_EQ(Px(0, 24), kWhiteish);
  EXPECT_EQ(Px(1, 24), PaletteColour(0x01));
}

TEST_F(Renderer, EveryPixelIsPaintedInEveryMode) {
  for (uint8_t mode : {0, 1, 2}) {
    m.ports[6] = mode;
    std::fill(m.video.frame.begin(), m.video.frame.end(), 0xDEADBEEF);
    RenderPicture(m);
    EXPECT_EQ(std::count(m.video.frame.begin(), m.video.frame.end(), 0xDEADBEEF), 0) << int(mode);
  }
}

TEST_F(Renderer, ScreenBoxClearLeavesThePicture) {
  m.options.monitorScreen = false;
  RenderPicture(m);
  EXPECT_EQ(Px(0, 0), 0xDEADBEEF);
}

TEST_F(Renderer, PictureHeight) {
  m.crtc[6] = 30;
  EXPECT_EQ(PictureHeight(m), 240);
  m.crtc[6] = 0;
  EXPECT_EQ(PictureHeight(m), 0);
  m.options.basic22 = true;
  EXPECT_EQ(PictureHeight(m), 480);
}

// Counts the video bytes of 0x80 that came out smeared (pixels 0 and 1 lit).
int Smeared(const Machine& m) {
  int n = 0;
  for (int line = 0; line < 256; ++line)
    for (int col = 0; col < 64; ++col) {
      const uint32_t* p = &m.video.frame[2 * line * kFrameWidth + col * 8];
      const uint32_t* q = p + kFrameWidth;
      EXPECT_EQ(p[0], kWhiteish);
      EXPECT_EQ(std::memcmp(p, q, 32), 0);  // both rows alike
      for (int k = 2; k < 8; ++k) EXPECT_EQ(p[k], kBlack);
      n += p[1] == kWhiteish;
    }
  return n;
}

TEST_F(Renderer, ScreenNoiseSmearsAFewBytesRepeatably) {
  m.ports[97] = 0x55;
  std::fill_n(m.mem.image.begin() + kVideoBankBase[0], 0x4000, 0x80);
  m.ports[6] = 0;
  RenderPicture(m);
  EXPECT_EQ(Smeared(m), 0);

  m.options.screenNoise = true;
  m.video.noiseState = 12345;
  RenderPicture(m);
  const int first = Smeared(m);
  EXPECT_GT(first, 16384 * 0.010);  // about 1.8 %
  EXPECT_LT(first, 16384 * 0.026);
  const std::vector<uint32_t> frame = m.video.frame;
  m.video.noiseState = 12345;
  RenderPicture(m);
  EXPECT_EQ(m.video.frame, frame);
  RenderPicture(m);  // the generator moves on
  EXPECT_NE(m.video.frame, frame);

  m.ports[6] = 1;  // no noise outside the 2-colour mode
  m.ports[96] = m.ports[98] = m.ports[99] = 0;
  m.ports[97] = 0x55;
  std::fill_n(m.mem.image.begin() + kVideoBankBase[0], 0x4000, 0x80);  // pixel 0 = palette 1
  RenderPicture(m);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(Px(x, y), x % 8 < 2 ? kWhiteish : kBlack) << x << "," << y;
}

}  // namespace
