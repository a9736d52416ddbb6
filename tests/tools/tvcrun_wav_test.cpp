// tvcrun --wav: the built-in sound as the audio output would have played
// it, 441 samples per emulated frame, checked by its zero crossings and
// levels: two square-wave tones, a sampled ramp, and the printer's clatter.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

class TvcrunWav : public testing::Test {
 protected:
  // Runs a program from 0x8000 in flat RAM and returns the WAV's samples
  // after checking its header.
  std::vector<uint8_t> Heard(const std::vector<uint8_t>& program, const std::string& more = "") {
    std::ofstream(dir / "prog.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    const ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --no-rom --port 2=0xB0 --reg PC=0x8000 --reg SP=0xF000 --load " +
                                       (dir / "prog.bin").string() + "@0x8000 --wav " + (dir / "out.wav").string() +
                                       " " + more + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<uint8_t> wav = ReadAll(dir / "out.wav");
    if (wav.size() < 44) {
      ADD_FAILURE() << "no WAV written";
      return {};
    }
    const std::vector<uint8_t> header(wav.begin(), wav.begin() + 44);
    const uint32_t length = wav[40] | wav[41] << 8 | wav[42] << 16 | uint32_t(wav[43]) << 24;
    EXPECT_EQ(length, wav.size() - 44);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[24] | wav[25] << 8, 22050);
    EXPECT_EQ(wav[22], 1);
    EXPECT_EQ(wav[34], 8);
    return std::vector<uint8_t>(wav.begin() + 44, wav.end());
  }

  TempDir dir{"kv_tvcrun_wav"};
};

// The frequency of a square wave between frames `from` and `to`, from the
// samples between its first and last rising edge.
double Frequency(const std::vector<uint8_t>& s, int from, int to) {
  int first = -1, last = -1, edges = 0;
  for (int i = from * 441 + 1; i < to * 441 && i < int(s.size()); ++i)
    if (s[i - 1] < 150 && s[i] >= 150) {
      if (first < 0) first = i;
      last = i;
      ++edges;
    }
  return edges > 1 ? 22050.0 * (edges - 1) / (last - first) : 0.0;
}

// A delay of B frames (62500 T-states each, near enough) at 0x8040.
const std::vector<uint8_t> kFrames = {
    0x11, 0x64, 0x09,  // 8040 LD DE,2404
    0x1B,              // 8043 DEC DE
    0x7A,              // 8044 LD A,D
    0xB3,              // 8045 OR E
    0x20, 0xFB,        // 8046 JR NZ,8043
    0x10, 0xF6,        // 8048 DJNZ 8040
    0xC9,              // 804A RET
};

TEST_F(TvcrunWav, TwoTonesAndASampledRamp) {
  std::vector<uint8_t> program = {
      0x3E, 0xBC, 0xD3, 0x06,  // 8000 volume 15 (strobe high)
      0x3E, 0xF3, 0xD3, 0x04,  // 8004 pitch 0xCF3: 195312.5 / 781 = 250 Hz
      0x3E, 0x1C, 0xD3, 0x05,  // 8008 oscillator on
      0x06, 20, 0xCD, 0x40, 0x80,  // 800C 20 frames
      0x3E, 0x79, 0xD3, 0x04,  // 8011 pitch 0xE79: 195312.5 / 391 = 499.5, 500 Hz
      0x3E, 0x1E, 0xD3, 0x05,  // 8015
      0x06, 20, 0xCD, 0x40, 0x80,  // 8019 20 frames
      0xAF, 0xD3, 0x05,        // 801E oscillator off
      0x0E, 0x80,              // 8021 C = volume 0, strobe high
      0x79, 0xD3, 0x06,        // 8023 ramp: OUT (6),C
      0x06, 2, 0xCD, 0x40, 0x80,  // 8026 2 frames
      0x79, 0xC6, 0x04, 0x4F,  // 802B next volume
      0xFE, 0xC0, 0x20, 0xF0,  // 802F until past 15
      0x06, 6, 0xCD, 0x40, 0x80,  // 8033 6 frames, heard before the end
      0xFD, 0xF3,              // 8038 *BREAK
  };
  program.resize(0x40);
  program.insert(program.end(), kFrames.begin(), kFrames.end());
  const std::vector<uint8_t> s = Heard(program, "--frames 200");
  ASSERT_GT(s.size(), 441u * 76);

  EXPECT_NEAR(Frequency(s, 3, 19), 250, 2.5);
  EXPECT_NEAR(Frequency(s, 23, 39), 500, 5);

  // The ramp: runs of one level each, volumes 0 to 15 in turn, two frames each.
  std::vector<std::pair<int, int>> runs;  // level, length
  for (size_t i = 42 * 441; i < s.size(); ++i) {
    if (runs.empty() || runs.back().first != s[i]) runs.push_back({s[i], 0});
    ++runs.back().second;
  }
  ASSERT_EQ(runs.size(), 16u);
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(runs[v].first, 128 + 8 * v);
    if (v > 0 && v < 15) {
      EXPECT_NEAR(runs[v].second, 882, 20) << "volume " << v;
    }
  }
}

// The first strobe plays 100 ms of "matrixprinter3.wav" from beside the
// program, while the machine stands; then the loop plays on.
TEST_F(TvcrunWav, PrinterClatter) {
  const std::vector<uint8_t> program = {
      0x3E, 0x41, 0xD3, 0x01,  // 8000 the byte 'A' in the latch
      0x3E, 0x03, 0xD3, 0x06,  // 8004 strobe low, volume 0
      0x18, 0xFE,              // 8008 JR $
  };
  const std::vector<uint8_t> s = Heard(program, "--frames 10");
  ASSERT_EQ(s.size(), 2205u + 10 * 441);
  const std::vector<uint8_t> file = ReadAll(fs::path(TVCRUN_PATH).parent_path() / "matrixprinter3.wav");
  ASSERT_GT(file.size(), 44u + 2205);
  EXPECT_TRUE(std::equal(s.begin(), s.begin() + 2205, file.begin() + 44));
  for (size_t i = 2205; i < s.size(); ++i) ASSERT_EQ(s[i], 128) << i;
}

TEST_F(TvcrunWav, UnwritableFileIsReported) {
  const ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --no-rom --frames 2 --wav " +
                                     (dir / "no" / "such" / "out.wav").string() + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot write"), std::string::npos) << r.out;
}

}  // namespace
