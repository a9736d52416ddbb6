// What the outputs play: the loop read round and round, rewritten while it
// plays, moved back when it drifts; a sound played once then silence; and
// WAV files read only when they are what they claim.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "sound/loop_cursor.h"
#include "sound/printer_sound.h"
#include "sound/wav.h"

namespace {

std::vector<uint8_t> Read(LoopCursor& c, size_t n) {
  std::vector<uint8_t> out(n);
  c.Read(out.data(), n);
  return out;
}

TEST(LoopCursor, LoopsPatchesAndFollows) {
  std::vector<uint8_t> loop(10);
  std::iota(loop.begin(), loop.end(), 0);
  LoopCursor c;
  EXPECT_EQ(Read(c, 3), (std::vector<uint8_t>{128, 128, 128}));  // nothing plays yet
  c.Loop(loop.data(), loop.size(), 7);
  loop[0] = 99;  // the cursor plays its own copy...
  EXPECT_EQ(Read(c, 5), (std::vector<uint8_t>{7, 8, 9, 0, 1}));
  c.Patch(loop.data(), 0, 3);  // ...until told of a rewrite
  EXPECT_EQ(Read(c, 9), (std::vector<uint8_t>{2, 3, 4, 5, 6, 7, 8, 9, 99}));
  EXPECT_EQ(c.position(), 1u);
  // Within the slack either way round the loop: it stays.
  EXPECT_FALSE(c.Follow(9, 2));
  EXPECT_FALSE(c.Follow(3, 2));
  EXPECT_TRUE(c.Follow(5, 2));
  EXPECT_EQ(c.position(), 5u);
}

TEST(LoopCursor, OnceThenSilenceUntilTheLoopStartsAgain) {
  const std::vector<uint8_t> loop = {1, 2, 3, 4};
  LoopCursor c;
  c.Loop(loop.data(), loop.size(), 0);
  c.Once({50, 60});
  EXPECT_FALSE(c.Follow(2, 0));  // the loop waits while the sound plays
  EXPECT_EQ(Read(c, 4), (std::vector<uint8_t>{50, 60, 128, 128}));
  c.Loop(loop.data(), loop.size(), 2);
  EXPECT_EQ(Read(c, 3), (std::vector<uint8_t>{3, 4, 1}));
  c.Stop();
  EXPECT_EQ(Read(c, 2), (std::vector<uint8_t>{128, 128}));
}

TEST(Wav, ReadsOnlyWhatItClaims) {
  const std::vector<uint8_t> good = MakeWav8(1, 22050, {1, 2, 3});
  EXPECT_EQ(ReadWav8(good, 1, 22050), (std::vector<uint8_t>{1, 2, 3}));
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  struct Case {
    std::vector<uint8_t> file;
    const char* why;
  } cases[] = {
      {{}, "empty"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 30), "cut inside the format"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "data shorter than its length"},
      {with(0, 'X'), "not RIFF"},
      {with(20, 3), "not PCM"},
      {with(22, 2), "stereo"},
      {with(24, 0x11), "another rate"},
      {with(34, 16), "16-bit"},
      {with(40, 0xFF), "a data length past the end"},
      {with(43, 0xFF), "a data length near 4 GB"},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadWav8(c.file, 1, 22050)) << c.why;
}

TEST(PrinterSound, ThreeHundredMillisecondsOfClatter) {
  const std::vector<uint8_t> file = PrinterSoundWav();
  const auto samples = ReadWav8(file, 1, 22050);
  ASSERT_TRUE(samples);
  EXPECT_EQ(samples->size(), 6615u);  // 300 ms
  int loud = 0;
  for (uint8_t s : *samples) loud += s < 100 || s > 156;
  EXPECT_GT(loud, 200);               // a noise, not a silence
  EXPECT_NEAR(samples->back(), 128, 2);  // fades out without a click
}

}  // namespace
