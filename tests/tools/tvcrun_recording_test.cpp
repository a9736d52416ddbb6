// tvcrun --record-wav, --video and --animation: what the machine sounds,
// mixed into one 16-bit stereo WAV at 44.1 kHz and measured by pitch and
// level; the demo firmware filmed and read back by FFmpeg's own tools.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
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

class TvcrunRecording : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  ProcessResult Tvcrun(const std::string& args) { return RunProcess(std::string(TVCRUN_PATH) + " " + args + " 2>&1"); }
  ProcessResult Demo(const std::string& args) {
    return Tvcrun(std::string("--dir ") + KV_DEMO_DIR + " --key 10:65:down " + args);  // A held: the demo beeps
  }

  // The stereo samples of a 16-bit 44.1 kHz WAV, after checking its header.
  std::vector<int16_t> Samples(const std::string& file) {
    const std::vector<uint8_t> wav = ReadAll(file);
    if (wav.size() < 44) {
      ADD_FAILURE() << file << ": no WAV";
      return {};
    }
    EXPECT_EQ(wav[22], 2) << "stereo";
    EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, 44100);
    EXPECT_EQ(wav[34], 16);
    const uint32_t length = wav[40] | wav[41] << 8 | wav[42] << 16 | uint32_t(wav[43]) << 24;
    EXPECT_EQ(length, wav.size() - 44);
    std::vector<int16_t> s((wav.size() - 44) / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
    return s;
  }

  TempDir dir{"kv_tvcrun_rec"};
};

// One side's pitch (rising crossings of the midpoint between its extremes)
// and its peak-to-peak level, between two frames.
struct Measure {
  double hertz = 0;
  int level = 0;
};
Measure Measured(const std::vector<int16_t>& s, int side, int fromFrame, int toFrame) {
  const size_t from = 2 * 882 * static_cast<size_t>(fromFrame) + side, to = std::min(s.size(), 2 * 882 * size_t(toFrame));
  int lo = 32767, hi = -32768;
  for (size_t i = from; i < to; i += 2) lo = std::min<int>(lo, s[i]), hi = std::max<int>(hi, s[i]);
  const int mid = (lo + hi) / 2;
  long first = -1, last = -1, rises = 0;
  for (size_t i = from + 2; i < to; i += 2)
    if (s[i - 2] <= mid && s[i] > mid) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++rises;
    }
  Measure m;
  m.level = hi - lo;
  if (rises > 1) m.hertz = 44100.0 * (rises - 1) / ((last - first) / 2.0);
  return m;
}

// A beep of the built-in tone generator for 25 frames, then a tone of the
// SAA1099's channel 1 on the right alone.
std::vector<uint8_t> BeepThenSaaTone() {
  std::vector<uint8_t> p = {
      0x3E, 0xBC, 0xD3, 0x06,  // volume 15
      0x3E, 0x79, 0xD3, 0x04,  // pitch 0xE79: 195312.5 / 391 = 500 Hz
      0x3E, 0x1E, 0xD3, 0x05,  // oscillator on
      0x06, 25,                // B = 25 frames
      0x11, 0x64, 0x09,        // LD DE,2404: one frame
      0x1B, 0x7A, 0xB3, 0x20, 0xFB,  // DEC DE / LD A,D / OR E / JR NZ
      0x10, 0xF6,              // DJNZ
      0xAF, 0xD3, 0x05,        // oscillator off
  };
  // Channel 1: right 15, left 0; frequency 0, octave 3 (245 Hz); tone on; all out on.
  for (auto [reg, value] : {std::pair{0x01, 0xF0}, {0x09, 0x00}, {0x10, 0x30}, {0x14, 0x02}, {0x1C, 0x01}})
    for (int b : {0x3E, reg, 0xD3, 0xFF, 0x3E, value, 0xD3, 0xFE}) p.push_back(static_cast<uint8_t>(b));
  p.insert(p.end(), {0x18, 0xFE});  // JR to itself
  return p;
}

TEST_F(TvcrunRecording, ABeepAndAnSaaToneAreMixedAtTheirPitchAndLevel) {
  const std::vector<uint8_t> program = BeepThenSaaTone();
  std::ofstream(dir / "p.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
  const std::string run = "--no-rom --port 2=0xB0 --reg PC=0x8000 --load " + Path("p.bin") + "@0x8000 --frames 100 ";
  ProcessResult r = Tvcrun(run + "--record-wav " + Path("mix.wav") + " --saa-channels");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<int16_t> s = Samples(Path("mix.wav"));
  ASSERT_EQ(s.size(), 2u * 882 * 100) << "882 stereo samples a frame";

  struct Row {
    const char* what;
    int side, from, to;
    double hertz;
    int level;
  };
  // Volume 15 of the built-in sound is 120 steps of 8 bits over silence, on
  // both sides; the card's channel at amplitude 15 is 255 / 31 x 15 = 123,
  // a twelfth of which is its share of the card's 8-bit mix.
  const Row rows[] = {
      {"beep, left", 0, 3, 22, 500, 120 * 256},
      {"beep, right", 1, 3, 22, 500, 120 * 256},
      {"SAA1099 channel 1, right", 1, 35, 95, 11000.0 / 2 / 22.45, 10 * 256},
      {"SAA1099 channel 1, left", 0, 35, 95, 0, 0},
  };
  for (const Row& row : rows) {
    const Measure m = Measured(s, row.side, row.from, row.to);
    EXPECT_NEAR(m.hertz, row.hertz, row.hertz * 0.01 + 0.5) << row.what;
    EXPECT_NEAR(m.level, row.level, 300) << row.what;
  }

  // Each channel's file holds its share: channel 1 plays on the right, the others are silent.
  for (int c = 0; c < 6; ++c) {
    const std::vector<int16_t> ch = Samples(Path("mix-saa" + std::to_string(c) + ".wav"));
    ASSERT_EQ(ch.size(), s.size()) << c;
    const Measure right = Measured(ch, 1, 35, 95);
    EXPECT_EQ(right.level, c == 1 ? std::lround(123 * 256 / 12.0) : 0) << "channel " << c;
    if (c == 1) {
      EXPECT_NEAR(right.hertz, 245, 3);
    }
  }

  // The same run gives the same file, byte for byte.
  r = Tvcrun(run + "--record-wav " + Path("again.wav"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadAll(Path("mix.wav")), ReadAll(Path("again.wav")));
}

// The picture of FFmpeg's decoder at `index` (0 is the first) as 0x00RRGGBB pixels, cut to w x h.
std::vector<uint32_t> DecodedPicture(const std::string& file, int index, int w, int h) {
  const ProcessResult r = RunProcess("ffmpeg -v error -i " + file + " -vf 'select=eq(n\\," + std::to_string(index) +
                                     "),format=rgb24,crop=" + std::to_string(w) + ":" + std::to_string(h) +
                                     ":0:0' -frames:v 1 -f rawvideo -");
  std::vector<uint32_t> px;
  for (size_t i = 0; i + 2 < r.out.size(); i += 3)
    px.push_back(uint32_t(uint8_t(r.out[i])) << 16 | uint32_t(uint8_t(r.out[i + 1])) << 8 | uint8_t(r.out[i + 2]));
  return px;
}

std::vector<uint32_t> PngPixels(const std::string& file) {
  const QImage img = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
  std::vector<uint32_t> px;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) px.push_back(img.pixel(x, y) & 0xFFFFFF);
  return px;
}

double Psnr(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const double d = double(a[i] >> shift & 255) - double(b[i] >> shift & 255);
      sum += d * d;
    }
  const double mse = sum / (3.0 * a.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// "codec,width,height,pix_fmt,rate,pictures" of the first video stream, and the audio stream's codec.
std::string Probe(const std::string& file, const char* stream, const char* entries) {
  ProcessResult r = RunProcess(std::string("ffprobe -v error -count_frames -select_streams ") + stream +
                               " -show_entries stream=" + entries + " -of csv=p=0 " + file);
  while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == ',')) r.out.pop_back();
  return r.out;
}

// The loudest sample of the file's sound.
int Loudest(const std::string& file) {
  const ProcessResult r = RunProcess("ffmpeg -v error -i " + file + " -map 0:a -f s16le -ac 2 -");
  int most = 0;
  for (size_t i = 0; i + 1 < r.out.size(); i += 2)
    most = std::max(most, std::abs(int(int16_t(uint8_t(r.out[i]) | uint8_t(r.out[i + 1]) << 8))));
  return most;
}

TEST_F(TvcrunRecording, VideosHaveAPictureAFrameWithTheSoundAndShowWhatBorderShows) {
  ASSERT_EQ(Demo("--frames 50 --border " + Path("b50.png")).status, 0);
  const std::vector<uint32_t> border50 = PngPixels(Path("b50.png"));
  ASSERT_EQ(border50.size(), 575u * 577);
  struct Row {
    const char* file;
    const char* options;
    const char* video;  // codec,width,height,pix_fmt,rate,pictures
    const char* audio;
    double leastPsnr;   // of picture 50 against the frame-50 --border picture
  };
  const Row rows[] = {
      {"v.mp4", "", "h264,576,578,yuv420p,50/1,100", "aac,44100,2", 35},
      {"v.mkv", "--lossless", "ffv1,575,577,bgr0,50/1,100", "pcm_s16le,44100,2", 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const ProcessResult r = Demo("--frames 100 --video " + Path(row.file) + " " + row.options);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Probe(Path(row.file), "v:0", "codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames"), row.video);
    EXPECT_EQ(Probe(Path(row.file), "a:0", "codec_name,sample_rate,channels"), row.audio);
    EXPECT_GT(Loudest(Path(row.file)), 8000) << "the demo's beep is heard";
    const std::vector<uint32_t> picture = DecodedPicture(Path(row.file), 49, 575, 577);
    ASSERT_EQ(picture.size(), border50.size());
    if (row.leastPsnr >= 99) {
      EXPECT_TRUE(picture == border50) << "the lossless picture 50 is the frame-50 --border picture";
    } else {
      EXPECT_GE(Psnr(picture, border50), row.leastPsnr);
    }
  }
}

TEST_F(TvcrunRecording, AnAnimationHoldsTheLastSecondsUpToTheLastFrame) {
  ASSERT_EQ(Demo("--frames 100 --border " + Path("b100.png")).status, 0);
  for (const char* file : {"a.png", "a.gif"}) {
    SCOPED_TRACE(file);
    const ProcessResult r = Demo("--frames 100 --animation " + Path(file) + "@1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Probe(Path(file), "v:0", "width,height,r_frame_rate,nb_read_frames"), "575,577,50/1,50");
    // The machine's sixteen colours fit a GIF's palette: both forms are exact.
    EXPECT_TRUE(DecodedPicture(Path(file), 49, 575, 577) == PngPixels(Path("b100.png")));
  }
}

TEST_F(TvcrunRecording, AFileThatCannotBeWrittenFailsTheRunAndLeavesNothing) {
  struct Row {
    const char* option;
    std::string file;
  };
  const Row rows[] = {
      {"--record-wav", Path("none/x.wav")},
      {"--video", Path("none/x.mp4")},
      {"--video", Path("x.avi")},
      {"--video", Path("x.mp4") + " --lossless"},
      {"--animation", Path("none/x.gif") + "@1"},
  };
  for (const Row& row : rows) {
    const ProcessResult r = Tvcrun(std::string("--no-rom --frames 3 ") + row.option + " " + row.file);
    EXPECT_EQ(r.status, 1) << row.option << " " << row.file << ": " << r.out;
    EXPECT_NE(r.out.find("cannot write"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "no file and no temporary file stays";
  EXPECT_EQ(Tvcrun("--no-rom --frames 3 --lossless").status, 2);
  EXPECT_EQ(Tvcrun("--no-rom --frames 3 --saa-channels").status, 2);
}

}  // namespace
