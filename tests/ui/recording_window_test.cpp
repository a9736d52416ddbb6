// File / "Record sound…" and "Record video…" in the real window: the
// machine's beep recorded while it runs, a video finished by closing the
// window, and a disk that fills up during a recording.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QLabel>
#include <filesystem>
#include <fstream>
#include <functional>

#include "hw/ports.h"
#include "run/run_loop.h"
#include "sound/tone.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "ui/main_window_fixture.h"
#include "ui/recording_control.h"
#include "ui/status_bar.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

class RecordingWindow : public MainWindowFixture {
 protected:
  RecordingWindow() {
    PowerOn();
    StartLoop(m);
    m.options.fast = true;  // nothing here measures time
    // The stand-in ROM idles; the tone generator beeps at 500 Hz, volume 15.
    PortOut(m, 6, 0xBC);
    PortOut(m, 4, 0x79);
    PortOut(m, 5, 0x1E);
    window->recording()->askFile = [this](const QString&, const QString&) { return answer; };
  }

  void RunFrames(int frames, const std::function<void(int)>& at = {}) {
    int n = 0;
    host.SetFrameHook([&] {
      ++n;
      if (at) at(n);
      if (n >= frames) m.cpu.running = 0;
    });
    m.cpu.running = 1;
    RunLoop(m);
    host.SetFrameHook({});
  }
  std::string Path(const std::string& name) const { return dir.str() + "/" + name; }

  QString answer;
};

TEST_F(RecordingWindow, RecordSoundKeepsAPlayableWavWhileItGrowsAndStopsOnTheMenu) {
  answer = QString::fromStdString(Path("beep"));  // the extension is added
  Trigger("File/Record sound…");
  ASSERT_TRUE(window->recording()->active()) << window->recording()->lastNotice().toStdString();
  EXPECT_TRUE(window->menuItem("File/Stop recording")->isEnabled());
  EXPECT_FALSE(window->menuItem("File/Record video…")->isEnabled());
  RunFrames(60, [&](int n) {
    if (n != 30) return;
    // Midway the file on disk is already a whole WAV: its sizes match its length.
    const std::vector<uint8_t> wav = ReadAll(Path("beep.wav"));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  });
  EXPECT_TRUE(window->recording()->statusText().startsWith("Recording 0:01")) << window->recording()->statusText().toStdString();
  EXPECT_EQ(window->status()->recordingText(), window->recording()->statusText());
  Trigger("File/Stop recording");
  EXPECT_EQ(window->status()->recordingText(), "");
  EXPECT_FALSE(window->recording()->active());
  EXPECT_FALSE(window->menuItem("File/Stop recording")->isEnabled());

  const std::vector<uint8_t> wav = ReadAll(Path("beep.wav"));
  ASSERT_EQ(wav.size(), 44u + 60 * 882 * 4) << "882 stereo 16-bit samples a frame";
  EXPECT_EQ(Le32(wav, 24), 44100u);
  EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
  // The beep: 500 rises a second on the left, at the level of volume 15.
  int rises = 0, high = 0;
  for (size_t i = 44 + 4 * 882 * 10; i + 4 < 44 + 4 * 882 * 60; i += 4) {
    const int16_t a = static_cast<int16_t>(wav[i] | wav[i + 1] << 8), b = static_cast<int16_t>(wav[i + 4] | wav[i + 5] << 8);
    rises += a <= 15360 && b > 15360;
    high = std::max<int>(high, b);
  }
  EXPECT_NEAR(rises, 500, 5);
  EXPECT_EQ(high, 120 * 256);

  // A file that cannot be made: said in the status bar's notice, beside its other fields.
  answer = QString::fromStdString(Path("no-such-folder/beep.wav"));
  Trigger("File/Record sound…");
  EXPECT_FALSE(window->recording()->active());
  EXPECT_TRUE(window->status()->notice().startsWith("Cannot record")) << window->status()->notice().toStdString();
  // (A temporary message of the bar itself would hide the notice's own field.)
  EXPECT_TRUE(window->status()->findChild<QLabel*>("notice")->isVisible());
}

TEST_F(RecordingWindow, ClosingTheWindowFinishesAVideo) {
  answer = QString::fromStdString(Path("film.mkv"));
  Trigger("File/Record video…");
  ASSERT_TRUE(window->recording()->active()) << window->recording()->lastNotice().toStdString();
  RunFrames(20);
  window->close();
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_FALSE(window->recording()->active());
  const ProcessResult probe = RunProcess("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                         "stream=codec_name,nb_read_frames -of csv=p=0 " + Path("film.mkv"));
  EXPECT_EQ(probe.out, "ffv1,20\n");
}

TEST_F(RecordingWindow, AFullDiskStopsTheRecordingWithANoticeAndLeavesAPlayableFile) {
  // A small disk of our own: a tmpfs where the system lets us mount one.
  const std::string disk = Path("disk");
  fs::create_directory(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here (needs root): the full-disk case is not run";
  answer = QString::fromStdString(disk + "/full.wav");
  Trigger("File/Record sound…");
  ASSERT_TRUE(window->recording()->active());
  int stoppedAt = 0;
  RunFrames(100, [&](int n) {
    if (!stoppedAt && !window->recording()->active()) stoppedAt = n;
  });
  const std::vector<uint8_t> wav = ReadAll(disk + "/full.wav");
  ::umount2(disk.c_str(), MNT_DETACH);
  // 64 KB hold some 18 frames of 3528 bytes.
  EXPECT_GT(stoppedAt, 10);
  EXPECT_LT(stoppedAt, 25);
  EXPECT_TRUE(window->recording()->lastNotice().startsWith("Recording stopped: cannot write"))
      << window->recording()->lastNotice().toStdString();
  EXPECT_EQ(window->status()->notice(), window->recording()->lastNotice());
  EXPECT_TRUE(window->menuItem("File/Record sound…")->isEnabled());
  // What fitted is a whole WAV: its header counts the frames written whole
  // (a cut one after them is past the data's end).
  ASSERT_GT(wav.size(), 44u);
  const uint32_t data = Le32(wav, 40);
  EXPECT_EQ(data % (4 * 882), 0u);
  EXPECT_LE(44 + data, wav.size());
  EXPECT_GT(44 + data + 4 * 882, wav.size());
  EXPECT_EQ(Le32(wav, 4), data + 36);
}

}  // namespace
