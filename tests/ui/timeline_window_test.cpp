// The window's timeline: Speed / Rewind runs the machine backwards with the
// sound muted, and unticked it runs on from there, keeping the history
// ahead while no new input comes.

#include <gtest/gtest.h>

#include <QTest>

#include "devices/devices.h"
#include "run/run_loop.h"
#include "ui/main_window_fixture.h"
#include "ui/screen_picture.h"

namespace {

class TimelineWindow : public MainWindowFixture {
 protected:
  TimelineWindow() {
    PowerOn();
    host.SetMachine(&m);
    window->setVolume = [this](double v) { volumes.push_back(v); };
    window->KeepHistory(host);
    Trigger("Speed/Fast");
  }
  void RunFrames(int n) {
    host.AtFrame(++framesSeen + n - 1, [this] { m.cpu.running = 0; });
    framesSeen += n - 1;
    m.cpu.running = 1;
    RunLoop(m);
  }
  int64_t framesSeen = 0;
  std::vector<double> volumes;
};

TEST_F(TimelineWindow, SpeedRewindRunsBackwardsSilentAndRunsOnFromThere) {
  RunFrames(200);
  Timeline& t = window->timeline();
  ASSERT_EQ(t.Position(), 200);
  ASSERT_EQ(t.Seek(m, 150), "");
  const std::vector<uint8_t> at150 = SaveDeviceStates(m);
  ASSERT_EQ(t.Seek(m, 200), "");

  Trigger("Speed/Rewind");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes.back(), 0.0) << "muted while rewinding";
  RunFrames(10);
  EXPECT_EQ(t.Position(), 160) << "four frames back at each frame's end";
  Trigger("Speed/Rewind");
  EXPECT_GT(volumes.back(), 0.0);
  ASSERT_EQ(t.Seek(m, 150), "");
  EXPECT_EQ(SaveDeviceStates(m), at150);
  RunFrames(20);
  EXPECT_EQ(t.Position(), 170);
  EXPECT_EQ(t.Newest(), 200) << "no new input: the history ahead stays";
}

// Alt+R held rewinds; letting go of R or of Alt first ends it.
TEST_F(TimelineWindow, TheHeldKeyRewindsUntilEitherKeyIsLetGo) {
  RunFrames(100);
  Timeline& t = window->timeline();
  for (Qt::Key released : {Qt::Key_R, Qt::Key_Alt}) {
    const int64_t from = t.Position();
    QTest::keyPress(window->picture(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(volumes.back(), 0.0);
    RunFrames(5);
    EXPECT_EQ(t.Position(), from - 20);
    QTest::keyRelease(window->picture(), released, released == Qt::Key_R ? Qt::AltModifier : Qt::NoModifier);
    EXPECT_GT(volumes.back(), 0.0);
    RunFrames(5);
    EXPECT_EQ(t.Position(), from - 15) << "runs on live after the key is let go";
  }
  EXPECT_EQ(m.keyboard.matrix, (std::array<uint8_t, 16>{})) << "no key reached the machine";
}

}  // namespace
