// Border slots written by port 0 during a frame, the hand-over at the end of
// a draw, and the main window's surface composed from slots and picture.

#include <gtest/gtest.h>

#include <memory>

#include "core/machine.h"
#include "hw/ports.h"
#include "video/border.h"
#include "video/colours.h"
#include "video/renderer.h"

namespace {

// Checks how a border colour travels from a port 0 write into the per-slot array and from there
// onto the composed surface. The frame clock decides the first slot a write affects, and the
// colour then fills from that slot to the end. BorderDrawn closes a frame by spreading the last
// colour over all the slots, so it has to come between two frames' writes.
constexpr uint32_t kGrey = Rgb(128, 128, 128), kLightGrey = Rgb(192, 192, 192), kBlue = Rgb(0, 0, 255);

class Border : public ::testing::Test {
 protected:
  // Must be declared before m, which binds to *owned; members are initialised in declaration
  // order.
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  int CountOf(uint32_t colour) const { return static_cast<int>(std::count(m.video.border.begin(), m.video.border.end(), colour)); }
};

TEST_F(Border, ColourIndexFromTheOddBits) {
  // Bit 1 gives blue, 3 red, 5 green and 7 brightness: 0x82 is bright blue, while 0x80 alone is
  // grey.
  struct Case { uint8_t value; uint32_t rgb; } cases[] = {
      {0x80, kGrey},          {0x2A, kLightGrey},     {0x82, kBlue},
      {0x00, 0},              {0x55, 0},              // the even bits play no part
      {0xAA, Rgb(255, 255, 255)}, {0x08, Rgb(128, 0, 0)}, {0x20, Rgb(0, 128, 0)},
  };
  for (const Case& c : cases) {
    PortOut(m, 0x00, c.value);
    EXPECT_EQ(CountOf(c.rgb), kBorderSlots) << std::hex << int(c.value);
    EXPECT_EQ(m.ports[0], c.value);
  }
}

TEST_F(Border, MidFrameChangeColoursTheRestOfTheFrame) {
  PortOut(m, 0x00, 0x82);
  BorderDrawn(m);
  // A slot lasts 218 clocks: 31000 / 218 = 142.2, so slots 0 to 141 keep blue.
  m.cpu.frameClock = 31000;  // slot 142
  PortOut(m, 0x00, 0x2A);
  for (int s = 0; s < kBorderSlots; ++s) EXPECT_EQ(m.video.border[s], s < 142 ? kBlue : kLightGrey) << s;
  BorderDrawn(m);  // the next frame starts with the last colour
  EXPECT_EQ(CountOf(kLightGrey), kBorderSlots);
}

TEST_F(Border, FrameOverrunStillReachesTheLastSlot) {
  m.cpu.frameClock = 218 * 287;
  BorderSet(m, 0x80);
  // Exactly one match shows that the earlier slots stayed untouched.
  EXPECT_EQ(CountOf(kGrey), 1);
  EXPECT_EQ(m.video.border[287], kGrey);
  // 70000 / 218 would be slot 321, past the array's end, so the index is held at 287.
  m.cpu.frameClock = 70000;
  BorderSet(m, 0x2A);
  EXPECT_EQ(m.video.border[287], kLightGrey);
}

TEST_F(Border, SurfaceShowsBandsAndThePictureAt32) {
  for (int s = 0; s < kBorderSlots; ++s) m.video.border[s] = static_cast<uint32_t>(s + 1);
  // Bit 24 keeps picture pixels distinct from the band values 1 to 288.
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) m.video.frame[i] = 0x1000000u | static_cast<uint32_t>(i);
  m.crtc[6] = 30;  // 240 rows
  const std::vector<uint32_t> s = ComposeSurface(m);
  ASSERT_EQ(s.size(), size_t(kSurfaceWidth * kSurfaceHeight));
  auto at = [&](int x, int y) { return s[y * kSurfaceWidth + x]; };
  for (int y = 0; y < 2 * kBorderSlots; ++y) {
    // Each slot covers two surface rows: row 100 shows slot 50, whose value is 51.
    const uint32_t band = static_cast<uint32_t>(y / 2 + 1);
    EXPECT_EQ(at(0, y), band) << y;
    EXPECT_EQ(at(31, y), band) << y;
    EXPECT_EQ(at(kSurfaceWidth - 1, y), band) << y;
    const bool picture = y >= 32 && y < 32 + 240;
    EXPECT_EQ(at(32, y), picture ? m.video.frame[(y - 32) * kFrameWidth] : band) << y;
    EXPECT_EQ(at(543, y), picture ? m.video.frame[(y - 32) * kFrameWidth + 511] : band) << y;
    EXPECT_EQ(at(544, y), band) << y;
  }
  EXPECT_EQ(at(0, 576), Rgb(64, 64, 64));  // below the last band
  m.crtc[6] = 70;  // 560 rows: clipped by the surface, black below the frame image
  const std::vector<uint32_t> tall = ComposeSurface(m);
  EXPECT_EQ(tall[(32 + 511) * kSurfaceWidth + 32], m.video.frame[511 * kFrameWidth]);
  EXPECT_EQ(tall[(32 + 512) * kSurfaceWidth + 32], 0u);
  // The 560 rows would end at 592, so the picture area still covers row 576 here, but not at
  // column 10.
  EXPECT_EQ(tall[576 * kSurfaceWidth + 100], 0u);
  EXPECT_EQ(tall[576 * kSurfaceWidth + 10], Rgb(64, 64, 64));
}

}  // namespace
