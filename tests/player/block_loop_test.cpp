/*
 * Checks how the player keeps a looping WAV image filled: on a millisecond clock it asks for a
 * block through a one-byte handshake map, then copies the delivered block into the half whose turn
 * it is. The test takes the emulator's part by answering requests with Deliver.
 */
#include "player/block_loop.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/mmapper.h"
#include "sound/saa.h"

namespace {

struct TestMaps {
  std::string suffix = "_kvtest_loop_" + std::to_string(::getpid());
  MMapper block, handshake;
  TestMaps() {
    block.CreateMap(kSoundBlockMap + suffix, kSaaBlockBytes);
    handshake.CreateMap(kHandshakeMap + suffix, 1);
  }
  ~TestMaps() {
    for (const char* base : {kSoundBlockMap, kHandshakeMap}) {
      std::string name(1, '/');
      name += base + suffix;
      ::shm_unlink(name.c_str());
    }
  }
  uint8_t Handshake() {
    uint8_t b = 0;
    handshake.ReadMap(&b, 1);
    return b;
  }
  void Deliver(uint8_t fill) {
    std::array<uint8_t, kSaaBlockBytes> b;
    b.fill(fill);
    // The block goes in before the handshake, or a player that sees kSaaDelivered could take the
    // old bytes.
    block.WriteMap(b.data(), kSaaBlockBytes);
    const uint8_t two = kSaaDelivered;
    handshake.WriteMap(&two, 1);
  }
};

TEST(PlayerImage, HeaderDescribesTwoTenthsOfStereo) {
  const auto w = BuildPlayerImage();
  EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
  // The 8820 data bytes at 44100 bytes a second last 0.2 s. The RIFF size adds 36 to them, and the
  // image 8 more, 8864 in all, so 8863 is its last byte.
  auto u32 = [&](int at) { return w[at] | w[at + 1] << 8 | w[at + 2] << 16 | w[at + 3] << 24; };
  EXPECT_EQ(u32(4), 8856);
  EXPECT_EQ(u32(24), 22050);
  EXPECT_EQ(u32(28), 44100);
  EXPECT_EQ(w[22], 2);
  EXPECT_EQ(w[32], 2);
  EXPECT_EQ(w[34], 8);
  EXPECT_EQ(u32(40), 8820);
  EXPECT_EQ(w[44], 128);
  EXPECT_EQ(w[8863], 128);
}

TEST(PlayerClock, WindowsOfTheMillisecondClock) {
  // Phase 0 may fill from 11 to 79 ms and phase 1 from 111 to 179; 811 lies 800 ms, four whole
  // images, after 11 and counts alike.
  const struct {
    int phase, a;
    bool fill;
  } fills[] = {{0, 10, false}, {0, 11, true},  {0, 79, true},  {0, 80, false}, {0, 811, true},
               {1, 110, false}, {1, 111, true}, {1, 979, true}, {1, 980, false}, {1, 50, false}};
  for (const auto& c : fills) EXPECT_EQ(InFillWindow(c.phase, c.a), c.fill) << c.phase << " " << c.a;
  EXPECT_TRUE(InStartWindow(70, 70));
  EXPECT_TRUE(InStartWindow(82, 70));
  EXPECT_FALSE(InStartWindow(83, 70));
  EXPECT_TRUE(InStartWindow(870, 70));
  EXPECT_FALSE(InStartWindow(69, 70));
}

TEST(PlayerBlockLoop, AsksTakesAndTurnsToTheOtherHalf) {
  TestMaps maps;
  BlockLoop loop;
  EXPECT_EQ(loop.Poll(5, maps.block, maps.handshake), -1);
  EXPECT_EQ(maps.Handshake(), kSaaIdle) << "outside a window nothing is touched";
  EXPECT_EQ(loop.Poll(20, maps.block, maps.handshake), -1);
  EXPECT_EQ(maps.Handshake(), kSaaRequest);
  EXPECT_EQ(loop.Poll(30, maps.block, maps.handshake), -1) << "a request outstanding: nothing";
  maps.Deliver(0x90);
  // Poll returns the half it filled, or -1. Half 0 is bytes 44 to 4453, one block of 4410, and
  // half 1 runs from 4454 to 8863.
  EXPECT_EQ(loop.Poll(40, maps.block, maps.handshake), 0);
  EXPECT_EQ(maps.Handshake(), kSaaIdle);
  EXPECT_EQ(loop.image[44], 0x90);
  EXPECT_EQ(loop.image[4453], 0x90);
  EXPECT_EQ(loop.image[4454], 128);
  EXPECT_EQ(loop.phase, 1);
  // The second half's window; muted, it holds the silent level 128 (0 would click).
  loop.mute = true;
  maps.Deliver(0x70);
  EXPECT_EQ(loop.Poll(60, maps.block, maps.handshake), -1) << "the first half's window is past for phase 1";
  EXPECT_EQ(loop.Poll(150, maps.block, maps.handshake), 1);
  EXPECT_EQ(loop.image[4454], 128);
  EXPECT_EQ(loop.image[8863], 128);
  EXPECT_EQ(loop.phase, 0);
}

}  // namespace
