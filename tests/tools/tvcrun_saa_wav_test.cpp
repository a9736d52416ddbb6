// tvcrun --saa-wav: the SAA1099 card's sound as the player would receive it,
// one chunk per frame and every full block, checked by its frequency.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(TvcrunSaaWav, AToneOnChannelZeroIsHeardOnTheLeftAtItsTableFrequency) {
  const TempDir dir("kv_tvcrun_saa");
  // Channel 0: left 15, frequency 0, octave 3 (245 Hz in the tone table), tone on, all out on; then idle.
  std::vector<uint8_t> program;
  for (auto [reg, value] : {std::pair{0x00, 0x0F}, {0x08, 0x00}, {0x10, 0x03}, {0x14, 0x01}, {0x1C, 0x01}})
    for (int b : {0x3E, reg, 0xD3, 0xFF, 0x3E, value, 0xD3, 0xFE}) program.push_back(static_cast<uint8_t>(b));
  for (int b : {0x18, 0xFE}) program.push_back(static_cast<uint8_t>(b));  // JR to itself
  std::ofstream(dir / "saa.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
  const fs::path wav = dir / "saa.wav";
  const ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --no-rom --port 2=0xB0 --reg PC=0x8000 --load " +
                                     (dir / "saa.bin").string() + "@0x8000 --frames 52 --saa-wav " + wav.string() + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream f(wav, std::ios::binary);
  const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(f), {});
  ASSERT_EQ(bytes.size(), 44u + 10 * 4410) << "52 frames make ten full blocks";
  EXPECT_EQ(bytes[22], 2) << "stereo";
  EXPECT_EQ(bytes[24] | bytes[25] << 8, 22050);

  int rises = 0, rightHigh = 0;
  for (size_t i = 44 + 2; i + 1 < bytes.size(); i += 2) {
    rises += bytes[i] > 128 && bytes[i - 2] <= 128;
    rightHigh += bytes[i + 1] != 128;
  }
  // Ten blocks are one second: the rises count the hertz. The level turns
  // every 11000 / 245 samples of 22050 Hz: 245.6 Hz.
  EXPECT_NEAR(rises, 245.6, 245 * 0.01);
  EXPECT_EQ(rightHigh, 0) << "the right amplitude is 0";
}

}  // namespace
