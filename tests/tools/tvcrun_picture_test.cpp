// tvcrun's --screenshot, --border and --key, run on the real binary. The
// expected pictures are built here from the video bytes with the colour
// rules, so a PNG that differs anywhere shows a fault in the pipeline.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "video/colours.h"

namespace {

namespace fs = std::filesystem;

class TvcrunPicture : public ::testing::Test {
 protected:
  TempDir dir{"kv_tvcrun_picture"};
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Runs tvcrun with `args`; returns its exit status, stdout in `out`.
  int Run(const std::string& args, std::string* out = nullptr) const {
    ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " " + args + " 2>" + Path("stderr"));
    if (out) *out = std::move(r.out);
    return r.status;
  }
  // Pixels of a PNG as 0x00RRGGBB, row-major; width and height returned too.
  static std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
    QImage img(QString::fromStdString(path));
    w = img.width();
    h = img.height();
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(img.pixel(x, y) & 0xFFFFFF);
    return px;
  }
};

// The picture of a video bank in the 2- or 4-colour mode, two image rows per line.
std::vector<uint32_t> ExpectedPicture(const std::vector<uint8_t>& bank, int mode, const uint8_t palette[4], int rows) {
  std::vector<uint32_t> px(512 * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint8_t v = bank[(y / 2) * 64 + x / 8];
      int n;
      if (mode == 0) {
        n = v >> (7 - x % 8) & 1;
      } else {
        const int k = (x % 8) / 2;
        n = (v >> (7 - k) & 1) | (v >> (3 - k) & 1) << 1;
      }
      px[y * 512 + x] = PaletteColour(palette[n]);
    }
  return px;
}

// The main window's surface: bands of one colour, the picture at (32, 32).
std::vector<uint32_t> ExpectedSurface(const std::vector<uint32_t>& picture, int rows, uint32_t border) {
  std::vector<uint32_t> s(575 * 577, border);
  std::fill(s.begin() + 576 * 575, s.end(), Rgb(64, 64, 64));
  for (int y = 0; y < rows; ++y)
    std::copy_n(picture.begin() + y * 512, 512, s.begin() + (32 + y) * 575 + 32);
  return s;
}

TEST_F(TvcrunPicture, LoadedVideoBytesInBothPictures) {
  std::vector<uint8_t> bank(0x4000, 0);
  bank[0] = 0x80;
  bank[64 + 1] = 0x0F;
  bank[0x3FFF] = 0xFF;  // line 255, the last byte
  Write("video.bin", bank);
  // Port 2 = 0 puts video bank 0 at 0x8000, so --load fills it.
  ASSERT_EQ(Run("--no-rom --basic22 --port 6=0x80 --port 96=0x01 --port 97=0x55 --load " + Path("video.bin") +
                "@0x8000 --frames 1 --screenshot " + Path("s.png") + " --border " + Path("b.png")),
            0);
  const uint8_t palette[4] = {0x01, 0x55, 0, 0};
  const std::vector<uint32_t> expected = ExpectedPicture(bank, 0, palette, 480);
  int w, h;
  EXPECT_EQ(ReadPng(Path("s.png"), w, h), expected);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(ReadPng(Path("b.png"), w, h), ExpectedSurface(expected, 480, 0));
  EXPECT_EQ(w, 575);
  EXPECT_EQ(h, 577);
}

TEST_F(TvcrunPicture, PicturePastTheFrameImageShowsBlackRows) {
  // R6 = 70: 560 rows, the last 48 below the frame image's 512.
  Write("prog.bin", {0x3E, 0x06, 0xD3, 0x70, 0x3E, 0x46, 0xD3, 0x71, 0xFD, 0xF3});
  ASSERT_EQ(Run("--no-rom --port 2=0xB0 --port 96=0x55 --load " + Path("prog.bin") + "@0x8000 --reg PC=0x8000 "
                "--frames 5 --screenshot " + Path("s.png")),
            0);
  int w, h;
  const std::vector<uint32_t> px = ReadPng(Path("s.png"), w, h);
  ASSERT_EQ(h, 560);
  EXPECT_EQ(px[511 * 512], PaletteColour(0x55));
  EXPECT_EQ(px[512 * 512], 0u);
  EXPECT_EQ(px[559 * 512 + 511], 0u);
}

TEST_F(TvcrunPicture, PictureWithoutRowsIsAnError) {
  EXPECT_EQ(Run("--no-rom --frames 1 --screenshot " + Path("s.png")), 1);
  EXPECT_FALSE(fs::exists(Path("s.png")));
}

TEST_F(TvcrunPicture, BadKeyOptionsAreUsageErrors) {
  for (const char* key : {"1:65", "1:65:press", "x:65:down", "1:256:down", "-1:65:down", "1::down", ""})
    EXPECT_EQ(Run(std::string("--no-rom --frames 1 --key '") + key + "'"), 2) << key;
  EXPECT_EQ(Run("--no-rom --frames 1 --screenshot"), 2);
  EXPECT_EQ(Run("--no-rom --frames 2 --key 0:65:down --key 1:0x41:up --key 5:16:down"), 0);
}

TEST_F(TvcrunPicture, ProgramSetsModePaletteAndPixels) {
  const std::vector<uint8_t> program = {
      0x3E, 0xB4, 0xD3, 0x02,        // page 1 = video bank 0
      0x3E, 0x81, 0xD3, 0x06,        // 4-colour mode (bit 7 set: no printer strobe)
      0x3E, 0x01, 0xD3, 0x60,        // palette 0..3
      0x3E, 0x04, 0xD3, 0x61,
      0x3E, 0x50, 0xD3, 0x62,
      0x3E, 0x55, 0xD3, 0x63,
      0x3E, 0x06, 0xD3, 0x70,        // R6 = 30: 240 rows
      0x3E, 0x1E, 0xD3, 0x71,
      0x3E, 0x88, 0x32, 0x00, 0x40,  // line 0 byte 0: pixel 0 palette 3
      0x3E, 0xF0, 0x32, 0x41, 0x40,  // line 1 byte 1: palette 1
      0x3E, 0x0F, 0x32, 0x82, 0x40,  // line 2 byte 2: palette 2
      0x3E, 0x2A, 0xD3, 0x00,        // light grey border
      0xFD, 0xF3,                    // *BREAK
  };
  Write("prog.bin", program);
  ASSERT_EQ(Run("--no-rom --port 2=0xB0 --load " + Path("prog.bin") + "@0x8000 --reg PC=0x8000 --frames 50 "
                "--screenshot " + Path("s.png") + " --border " + Path("b.png")),
            0);
  std::vector<uint8_t> bank(0x4000, 0);
  bank[0] = 0x88;
  bank[0x41] = 0xF0;
  bank[0x82] = 0x0F;
  const uint8_t palette[4] = {0x01, 0x04, 0x50, 0x55};
  const std::vector<uint32_t> expected = ExpectedPicture(bank, 1, palette, 240);
  int w, h;
  EXPECT_EQ(ReadPng(Path("s.png"), w, h), expected);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(ReadPng(Path("b.png"), w, h), ExpectedSurface(expected, 240, Rgb(192, 192, 192)));
}

// The program waits for A (row 4 bit 6), then draws.
TEST_F(TvcrunPicture, KeyGoesDownAtTheEndOfItsFrame) {
  const std::vector<uint8_t> program = {
      0x3E, 0xB4, 0xD3, 0x02,        // page 1 = video bank 0
      0x3E, 0x04, 0xD3, 0x03,        // keyboard row 4
      0xDB, 0x58,                    // loop: IN A,(0x58)
      0xFE, 0xBF,                    // CP 0xBF
      0x20, 0xFA,                    // JR NZ,loop
      0x3E, 0x06, 0xD3, 0x70,        // R6 = 30
      0x3E, 0x1E, 0xD3, 0x71,
      0x3E, 0x80, 0x32, 0x00, 0x40,  // LD (0x4000),0x80
      0xFD, 0xF3,                    // *BREAK
  };
  Write("prog.bin", program);
  std::string out;
  ASSERT_EQ(Run("--no-rom --port 2=0xB0 --port 97=0x55 --load " + Path("prog.bin") +
                "@0x8000 --reg PC=0x8000 --frames 20 --key 3:65:down --dump-regs --screenshot " + Path("s.png"),
                &out),
            0);
  std::smatch cycles;
  ASSERT_TRUE(std::regex_search(out, cycles, std::regex("\"cycles\":([0-9]+)")));
  const long long t = std::stoll(cycles[1]);
  EXPECT_GT(t, 3 * 62500);
  EXPECT_LT(t, 3 * 62500 + 2000);
  int w, h;
  const std::vector<uint32_t> px = ReadPng(Path("s.png"), w, h);
  ASSERT_EQ(h, 240);
  EXPECT_EQ(px[0], Rgb(248, 224, 254));
  EXPECT_EQ(px[1], 0u);
  // Without the key the program never draws: R6 stays 0.
  EXPECT_EQ(Run("--no-rom --port 2=0xB0 --load " + Path("prog.bin") + "@0x8000 --reg PC=0x8000 --frames 5 "
                "--screenshot " + Path("t.png")),
            1);
}

}  // namespace
