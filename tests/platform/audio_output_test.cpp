// The real sound output, through a PulseAudio server that the test starts
// and stops itself (a null sink recorded with parec): the demo firmware's
// beep arrives at the frequency of its pitch, and a sampled level written
// by a frame is heard well within 100 ms.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <iostream>
#include <memory>

#include "core/cpu.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "keyboard/keyboard.h"
#include "platform/audio_output.h"
#include "run/run_loop.h"
#include "sound/tone.h"
#include "support/pulse_server.h"
#include "ui/qt_host.h"
#include "session/disk_files.h"

namespace {

using pulse_test::Clock;

// One server for the test program: Qt's pulse client connects once, to the
// server named when the first output is made.
pulse_test::Server* server = nullptr;

class PulseEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    server = new pulse_test::Server;
    if (!server->Start()) return;
    setenv("PULSE_SERVER", server->address().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", server->dir().c_str(), 1);
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void TearDown() override {
    delete server;
    server = nullptr;
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

// A QtHost that ends the run after a number of frames.
class FrameHost : public QtHost {
 public:
  explicit FrameHost(Machine& m)
      : QtHost([](const std::string& text, const std::string&, Icon) { ADD_FAILURE() << text; }, [](int) {}), m_(m) {}
  int frames = 0, stopAt = 0;
  std::function<void(int)> atFrame;
  void Yield() override {
    QtHost::Yield();
    if (atFrame) atFrame(frames);
    if (++frames >= stopAt) m_.cpu.running = 0;
  }

 private:
  Machine& m_;
};

bool WaitUntil(const std::function<bool()>& done, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end && !done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(AudioOutput, DemoFirmwareBeepsAtItsPitch) {
  ASSERT_TRUE(server && QCoreApplication::instance()) << "pulseaudio did not start";
  AudioOutput audio(AudioOutput::Format{});
  ASSERT_TRUE(WaitUntil([&] { return audio.playing(); }, 5000));
  pulse_test::Recorder rec;
  ASSERT_TRUE(rec.Start(*server));
  ASSERT_TRUE(WaitUntil([&] { return rec.size() > 2205; }, 5000));

  auto m = std::make_unique<Machine>();
  UseDiskFiles(*m);
  FrameHost host(*m);
  m->host = &host;
  m->dir = KV_DEMO_DIR;
  host.SetAudio(&audio);
  CpuInit(*m);
  HardwareReset(*m);
  StartLoop(*m);
  KeyDown(*m, 'A');  // held: the firmware beeps at the key's pitch
  host.stopAt = 100;   // two seconds at the real pace
  const size_t from = rec.size();
  m->cpu.running = 1;
  RunLoop(*m);
  const int pitch = (m->ports[5] & 0x0F) * 256 + m->ports[4];
  ASSERT_TRUE(m->ports[5] & 0x10) << "the oscillator is not on";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  rec.Stop();

  // The rising edges of the square wave in the recording's last second.
  const std::vector<uint8_t> s = rec.samples();
  ASSERT_GT(s.size(), from + 22050);
  int first = -1, last = -1, edges = 0;
  for (size_t i = s.size() - 22050 - 4410; i < s.size() - 4410; ++i)
    if (s[i - 1] < 150 && s[i] >= 150) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++edges;
    }
  ASSERT_GT(edges, 20);
  const double heard = 22050.0 * (edges - 1) / (last - first);
  const double expected = 195312.5 / (4096 - pitch);
  std::cout << "pitch " << pitch << ": expected " << expected << " Hz, heard " << heard << " Hz\n";
  EXPECT_NEAR(heard, expected, expected * 0.01);
}

// Frames paced by the test itself: silence, then one frame whose first
// slot sets volume 15. The time from that frame's update to the level
// leaving the sink is the sampled sound's lag.
TEST(AudioOutput, SampledSoundHeardAtOnce) {
  ASSERT_TRUE(server && QCoreApplication::instance()) << "pulseaudio did not start";
  AudioOutput audio(AudioOutput::Format{});
  ASSERT_TRUE(WaitUntil([&] { return audio.playing(); }, 5000));
  pulse_test::Recorder rec;
  ASSERT_TRUE(rec.Start(*server));
  ASSERT_TRUE(WaitUntil([&] { return rec.size() > 2205; }, 5000));

  auto m = std::make_unique<Machine>();
  UseDiskFiles(*m);
  FrameHost host(*m);
  m->host = &host;
  host.SetAudio(&audio);
  StartLoop(*m);
  // Four times: 24 frames of silence, then 6 with the level, at the real
  // pace. A cycle of 30 frames keeps the loop's content of a second ago
  // different, so a playback that ran ahead of the writes would be heard.
  std::vector<Clock::time_point> written;
  auto deadline = Clock::now();
  for (int frame = 0; frame < 120; ++frame) {
    m->sound.slotLevels[0] = frame % 30 < 24 ? 16 : 16 + 30;
    SoundFrameUpdate(*m);
    if (frame % 30 == 24) written.push_back(Clock::now());
    deadline += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(deadline);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  rec.Stop();
  // Each stretch of the level in the recording, against the update that wrote it.
  const std::vector<uint8_t> s = rec.samples();
  std::vector<double> lags;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] >= 200 || s[i] < 200) continue;
    size_t end = i;
    while (end < s.size() && s[end] >= 200) ++end;
    EXPECT_NEAR(double(end - i), 6 * 441, 30) << "a stretch of the level cut up at " << i;
    if (lags.size() < written.size())
      lags.push_back(std::chrono::duration<double, std::milli>(rec.HeardAt(i) - written[lags.size()]).count());
    else
      ADD_FAILURE() << "more stretches heard than written";
  }
  ASSERT_EQ(lags.size(), written.size());
  std::sort(lags.begin(), lags.end());
  std::cout << "sampled sound lag after the frame's update: " << lags.front() << " to " << lags.back() << " ms\n";
  EXPECT_LT(lags[lags.size() / 2], 100.0);
  EXPECT_GT(lags.front(), 0.0);  // never heard before it was written
}

}  // namespace
