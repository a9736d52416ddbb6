// The window's timeline: Speed / Rewind runs the machine backwards with the
// sound muted, and unticked it runs on from there, keeping the history
// ahead while no new input comes.

#include <gtest/gtest.h>

#include <QTest>

#include <QLineEdit>
#include <QPushButton>
#include <sstream>

#include "debug/assembler.h"
#include "devices/devices.h"
#include "hw/ports.h"
#include "run/run_loop.h"
#include "timeline/busy_machine.h"
#include "ui/history_bar.h"
#include "ui/main_window_fixture.h"
#include "ui/screen_picture.h"
#include "ui/z80_monitor.h"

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

// Dragged, the bar takes the machine to the frame under the handle at every
// frame's end; let go, the machine runs on from there with the history ahead kept.
TEST_F(TimelineWindow, TheHistoryBarScrubsAndTheMachineRunsOnFromWhereItIsLetGo) {
  RunFrames(200);
  Timeline& t = window->timeline();
  HistoryBar* bar = window->historyBar();
  window->Redraw();
  EXPECT_EQ(bar->minimum(), t.Oldest());
  EXPECT_EQ(bar->maximum(), 200);
  EXPECT_EQ(bar->value(), 200);
  ASSERT_EQ(t.Seek(m, 120), "");
  const std::vector<uint8_t> at120 = SaveDeviceStates(m);
  ASSERT_EQ(t.Seek(m, 200), "");

  bar->setSliderDown(true);
  bar->setSliderPosition(150);
  RunFrames(2);
  EXPECT_EQ(t.Position(), 150);
  bar->setSliderPosition(120);
  RunFrames(3);
  EXPECT_EQ(t.Position(), 120) << "held, the machine stays where the handle is";
  EXPECT_EQ(SaveDeviceStates(m), at120);
  bar->setSliderDown(false);
  RunFrames(1);
  EXPECT_EQ(t.Position(), 120);
  RunFrames(10);
  EXPECT_EQ(t.Position(), 130);
  EXPECT_EQ(t.Newest(), 200);
  window->Redraw();
  EXPECT_EQ(bar->value(), 130);

  // A page step (a click beside the handle) goes there once.
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  RunFrames(1);
  EXPECT_EQ(t.Position(), 130 - kTimelineFramesPerSecond);
  RunFrames(1);
  EXPECT_EQ(t.Position(), 131 - kTimelineFramesPerSecond);
}

TEST_F(TimelineWindow, TheHistoryLengthIsASettingOfItsOwn) {
  EXPECT_EQ(window->timeline().Seconds(), 60);
  EXPECT_TRUE(Checked("Options/History length/60 s"));
  Trigger("Options/History length/120 s");
  EXPECT_EQ(window->timeline().Seconds(), 120);
  MainWindow next(m);
  QtHost nextHost;
  next.KeepHistory(nextHost);
  EXPECT_EQ(next.timeline().Seconds(), 120) << "kept for the next start";
  EXPECT_TRUE(next.menuItem("Options/History length/120 s")->isChecked());
}

// The monitor's buttons against a straight run of a busy program: one
// instruction back is the machine a run stopped an instruction earlier left,
// registers, memory and every device alike; a frame back is the frame's end.
class MonitorStepBack : public TimelineWindow {
 protected:
  MonitorStepBack() {
    SetPortElement(m, 2, 0xB0);  // RAM in all four pages
    Assembler a(m);
    std::vector<std::string> lines;
    std::istringstream in(kBusySource);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_TRUE(a.Assemble(lines).ok);
    m.cpu.PC = 32768;
    window->SetZ80Monitor(&monitor);
    host.SetMonitor(&monitor);
    monitor.SetTimeline(&window->timeline());
  }
  QPushButton* Button(const char* caption) { return monitor.findChild<QPushButton*>(caption); }
  Z80Monitor monitor{m};
};

TEST_F(MonitorStepBack, StepBackAndBackToPreviousFrameMatchAStraightRun) {
  RunFrames(60);
  const std::vector<uint8_t> frameEnd = SaveDeviceStates(m);
  std::vector<std::vector<uint8_t>> straight;
  for (int i = 0; i < 300; ++i) {
    straight.push_back(SaveDeviceStates(m));
    Button("Step")->click();
  }
  ASSERT_NE(straight[298], straight[299]);
  ASSERT_GE(m.cpu.PC, 32768) << "the busy program runs";
  ASSERT_TRUE(Button("Step back")->isEnabled());
  for (int back = 1; back <= 3; ++back) {
    Button("Step back")->click();
    EXPECT_EQ(SaveDeviceStates(m), straight[straight.size() - back]) << back << " back";
  }
  EXPECT_EQ(monitor.findChild<QLineEdit*>("instructions")->text().toUInt(), static_cast<uint32_t>(m.cpu.instructions))
      << "redrawn";
  Button("Back to previous frame")->click();
  EXPECT_EQ(SaveDeviceStates(m), frameEnd);
  EXPECT_EQ(window->timeline().Position(), 60);
  Button("Step back")->click();  // across the frame's end
  Button("Step")->click();
  EXPECT_EQ(SaveDeviceStates(m), frameEnd);
  EXPECT_TRUE(shown.empty()) << shown.front().text;
}

}  // namespace
