// The main window as a user meets it: keys that go up when the screen loses
// the focus, a lone Alt that stays with the screen, ROM options that fail
// without ending the session, Pause, the zoom, full screen and typing by
// paste. Real windows, real key events, the real keyboard matrix.

#include <gtest/gtest.h>

#include <QDir>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>

#include "core/cpu.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "run/run_loop.h"
#include "ui/main_window.h"
#include "ui/printer_window.h"
#include "ui/qt_host.h"
#include "ui/screen_picture.h"
#include "ui/status_bar.h"
#include "ui/tool_placement.h"
#include "ui/main_window_fixture.h"
#include "ui/ui_fixture.h"
#include "video/light_pen.h"
#include "session/commands.h"

namespace {

class MainWindowUse : public MainWindowFixture {
 protected:
  MainWindowUse() {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->picture()->setFocus();
    PowerOn();
    m.options.fast = true;  // frames as fast as they run: nothing here measures time
  }

  bool Held(int row, int bit) { return m.keyboard.matrix[row] & (1 << bit); }

  // Runs the machine until `frames` frames have ended (or 5000 as a guard);
  // `at(frame)` runs at each frame's yield, after the window's frame work.
  int RunFrames(int frames, const std::function<void(int)>& at = {}) {
    int n = 0;
    host.SetFrameHook([&] {
      window->OnFrame();
      ++n;
      if (at) at(n);
      if (n >= frames || n >= 5000) m.cpu.running = 0;
    });
    m.cpu.running = 1;
    RunLoop(m);
    host.SetFrameHook([this] { window->OnFrame(); });
    return n;
  }

};

TEST_F(MainWindowUse, KeysGoUpWhenTheScreenLosesTheFocus) {
  ScreenPicture* picture = window->picture();
  picture->setFocus();
  ASSERT_TRUE(picture->hasFocus());
  QTest::keyPress(picture, Qt::Key_A);
  QTest::keyPress(picture, Qt::Key_Shift);
  EXPECT_TRUE(Held(4, 6));
  EXPECT_TRUE(Held(6, 3));

  // Another window takes the keyboard: A and Shift are released.
  QWidget other;
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  other.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(picture->hasFocus());
  EXPECT_EQ(m.keyboard.matrix[4] | m.keyboard.matrix[6], 0);

  // Back on the screen, keys work as before; a menu taking the focus releases too.
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  picture->setFocus();
  QTest::keyPress(picture, Qt::Key_A);
  EXPECT_TRUE(Held(4, 6));
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QCoreApplication::sendEvent(picture, &popup);
  EXPECT_FALSE(Held(4, 6));
  QTest::keyRelease(picture, Qt::Key_A);  // the late release changes nothing
  EXPECT_EQ(m.keyboard.matrix[4], 0);
}

TEST_F(MainWindowUse, AQuickTapLastsOneFrame) {
  // Down and up among the events of one yield: the matrix holds the key
  // through the next frame, so the machine's scan sees it, then lets go.
  // A key held across yields goes up with its release.
  ScreenPicture* picture = window->picture();
  std::vector<int> a, b;
  RunFrames(8, [&](int n) {
    if (n == 2) QTest::keyClick(picture, Qt::Key_A);
    if (n == 4) QTest::keyPress(picture, Qt::Key_B);
    if (n == 6) QTest::keyRelease(picture, Qt::Key_B);
    a.push_back(Held(4, 6));
    b.push_back(Held(6, 0));
  });
  EXPECT_EQ(a, (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(b, (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0}));
  // A stopped machine ends no frames: its keys go up at once.
  QTest::keyClick(picture, Qt::Key_A);
  EXPECT_FALSE(Held(4, 6));
}

TEST_F(MainWindowUse, LoneAltStaysWithTheScreen) {
  ScreenPicture* picture = window->picture();
  picture->setFocus();
  QTest::keyClick(picture, Qt::Key_Alt);
  EXPECT_EQ(QApplication::focusWidget(), picture);
  QTest::keyClick(picture, Qt::Key_A);  // the next key reaches the machine
  QTest::keyPress(picture, Qt::Key_B);
  EXPECT_TRUE(Held(6, 0));
  QTest::keyRelease(picture, Qt::Key_B);
  EXPECT_EQ(QApplication::focusWidget(), picture);

  // Alt with a letter still opens its menu.
  QMenu* view = nullptr;
  for (QAction* a : window->menuBar()->actions())
    if (a->menu() && a->text().remove('&') == "View") view = a->menu();
  ASSERT_NE(view, nullptr);
  QTest::keyClick(picture, Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(view->isVisible());
  view->close();
}

TEST_F(MainWindowUse, RomOptionWithoutItsFileShowsTheMessageAndRunsOn) {
  struct Case {
    const char* option;
    const char* file;
    uint8_t flag;  // byte 0B22h after the reset that follows
  };
  const Case cases[] = {{"Options/Floppy", "hbf.rom", 0xFF}, {"Options/Basic 2.2", "TVC22_D4.rom", 0x5A}};
  for (const Case& c : cases) {
    QFile::remove(dir.filePath(c.file));
    shown.clear();
    m.mem.image[kResetFlagByte] = 0x5A;
    // Chosen while the machine runs: it goes on running on the old set.
    const int frames = RunFrames(6, [&](int n) {
      if (n == 2) Trigger(c.option);
    });
    EXPECT_EQ(frames, 6) << c.option;
    ASSERT_EQ(shown.size(), 1u) << c.option;
    // The message names the file, then where it was looked for and how to choose the folder.
    const std::string expected = std::string("Rom File error: ") + c.file +
                                 "\nLooked in: " + QDir(dir.qPath()).absolutePath().toStdString() +
                                 ". Choose the folder";
    EXPECT_EQ(shown[0].text.substr(0, expected.size()), expected);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_TRUE(ended.empty()) << c.option;
    EXPECT_FALSE(m.fatal) << c.option;
    EXPECT_FALSE(Checked(c.option)) << c.option;
    EXPECT_FALSE(m.options.floppy || m.options.basic22) << c.option;
    EXPECT_EQ(m.mem.image[0x18000], 0x12) << c.option;  // the BASIC 1.2 stand-in, reloaded
    EXPECT_EQ(m.mem.image[kResetFlagByte], c.flag) << c.option;
    EXPECT_TRUE(Checked("Speed/Normal")) << c.option;  // a failed Floppy keeps the speed marks
  }
}

TEST_F(MainWindowUse, PauseHoldsTheMachineWhileEventsRun) {
  int ticks = 0, pausedAtFrame = 0;
  uint64_t heldTotal = 0;
  bool held = true;
  QTimer ticker;
  ticker.setInterval(2);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (++ticks == 1) heldTotal = m.cpu.cycleTotal;
    held = held && m.cpu.cycleTotal == heldTotal;
    if (ticks == 15) {
      EXPECT_TRUE(window->paused());
      EXPECT_EQ(window->windowTitle(), "KAVRILON");
      Trigger("Speed/Pause");  // unchecked: the machine goes on
    }
  });
  const int frames = RunFrames(10, [&](int n) {
    if (n == 3) {
      Trigger("Speed/Pause");
      pausedAtFrame = n;
      ticker.start();
    }
    if (n > 3) ticker.stop();
  });
  EXPECT_EQ(pausedAtFrame, 3);
  EXPECT_GE(ticks, 15);  // window events ran while the machine waited
  EXPECT_TRUE(held);     // and the machine did not count a single T-state
  EXPECT_EQ(frames, 10);
  EXPECT_FALSE(window->paused());

  // Stop from the monitor ends a paused run.
  Trigger("Speed/Pause");
  QTimer::singleShot(20, [&] { m.cpu.running = 0; });
  EXPECT_EQ(RunFrames(1000), 1);
}

TEST_F(MainWindowUse, Zoom2xDoublesEveryPixel) {
  m.crtc[6] = 30;                             // 240 rows
  m.ports[6] = 0x82;                          // 16-colour mode
  m.mem.image[kVid0] = 0x88;                  // bright red, frame pixels 0..7 of line 0
  m.mem.image[kVid0 + 1] = 0x50;              // bright green, pixels 8..15
  Trigger("View/Zoom 2x");
  window->Redraw();
  EXPECT_TRUE(Checked("View/Zoom 2x"));
  EXPECT_FALSE(Checked("View/Zoom 1x"));
  // 1154 rows do not fit a 1080-row screen: the border is cropped, the picture is whole.
  EXPECT_EQ(window->centralWidget()->width(), 1150);
  EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
  EXPECT_EQ(window->picture()->geometry(), QRect(64, 64, 1024, 480));
  const QRect shown(window->picture()->mapTo(window->centralWidget(), QPoint(0, 0)), QSize(1024, 960));
  EXPECT_TRUE(window->centralWidget()->rect().contains(shown));
  const QImage shot = window->picture()->grab().toImage();
  const QImage frame(reinterpret_cast<const uchar*>(m.video.frame.data()), 512, 512, 512 * 4, QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 1024; ++x) differing += (shot.pixel(x, y) & 0xFFFFFF) != (frame.pixel(x / 2, y / 2) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 0, 0));  // the picture is not simply black

  // The light pen counts frame pixels: (200, 90) at 2x is (100, 45).
  const QPointF at(200, 90);
  QMouseEvent move(QEvent::MouseMove, at, window->picture()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(window->picture(), &move);
  LPENRefresh(m);
  EXPECT_EQ(m.crtc[17], 140);

  // The zoom is kept for the next start.
  MainWindow next(m);
  next.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(next.scale(), 2);
  EXPECT_TRUE(next.menuItem("View/Zoom 2x")->isChecked());
}

TEST_F(MainWindowUse, FullScreenWithF11AndEscape) {
  Trigger("View/Zoom 1x");
  window->picture()->setFocus();
  QTest::keyClick(window->picture(), Qt::Key_F11);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(Checked("View/Full screen"));
  // The largest whole multiple of the picture that fits the 1920 x 1080 screen.
  EXPECT_EQ(window->centralWidget()->size(), QSize(1920, 1080));
  EXPECT_EQ(window->scale(), 2);
  EXPECT_EQ(window->pictureSize(), QSize(1024, 960));
  EXPECT_FALSE(window->menuBar()->isVisible());
  EXPECT_FALSE(window->statusBar()->isVisible());
  QTest::keyClick(window->picture(), Qt::Key_Escape);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(Checked("View/Full screen"));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->scale(), 1);
  EXPECT_EQ(window->centralWidget()->size(), QSize(575, 577));
  EXPECT_TRUE(window->menuBar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), window->picture());
}

// The chords the matrix shows, frame by frame, while a paste is typed.
TEST_F(MainWindowUse, PasteTypesThroughTheKeyboardMatrix) {
  using Chord = std::set<std::pair<int, int>>;
  std::vector<Chord> chords;
  Chord current;
  auto watch = [&](int) {
    Chord now;
    for (int row = 0; row < 9; ++row) {
      m.ports[3] = static_cast<uint8_t>(row);
      const uint8_t lines = PortIn(m, 0x58);
      for (int bit = 0; bit < 8; ++bit)
        if (!(lines & (1 << bit))) now.insert({row, bit});
    }
    if (now.empty() && !current.empty()) chords.push_back(current);
    current = now;
  };
  QGuiApplication::clipboard()->setText("1 Ab\"\n");
  Trigger("Edit/Paste text");
  RunFrames(60, watch);
  const std::vector<Chord> want = {{{0, 6}},         {{7, 5}},         {{6, 3}, {4, 6}}, {{6, 0}},
                                   {{6, 3}, {0, 2}}, {{5, 4}}};
  EXPECT_EQ(chords, want);
  EXPECT_TRUE(shown.empty());

  // Characters without a key: one message once the typing is done.
  chords.clear();
  QGuiApplication::clipboard()->setText("a&b|");
  Trigger("Edit/Paste text");
  RunFrames(2);
  EXPECT_TRUE(shown.empty());  // still typing
  RunFrames(30, watch);
  EXPECT_EQ(chords, (std::vector<Chord>{{{4, 6}}, {{6, 0}}}));
  // A notice, not a box.
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(window->status()->notice(), "Paste text: 2 characters have no key on the machine and were not typed.");
}

TEST(ToolPlacement, BesideTheMainWindowInsideTheArea) {
  const QRect area(0, 0, 1920, 1080);
  struct Case {
    QRect main;
    QSize tool;
    QPoint want;
  };
  const Case cases[] = {
      {{100, 100, 600, 620}, {400, 500}, {708, 100}},   // right
      {{1300, 100, 600, 620}, {400, 500}, {892, 100}},  // no room right: left
      {{700, 50, 600, 500}, {720, 400}, {700, 558}},    // neither side: below
      {{700, 560, 600, 500}, {720, 400}, {700, 152}},   // nor below: above
      {{100, 600, 600, 620}, {400, 500}, {708, 580}},   // right, pushed up into the area
      {{0, 0, 1900, 1060}, {400, 500}, {1520, 0}},      // no free side: inside the area
  };
  for (const Case& c : cases) {
    const QRect r = PlaceBeside(c.main, c.tool, area);
    EXPECT_EQ(r.topLeft(), c.want) << c.main.x() << "," << c.main.y();
    EXPECT_EQ(r.size(), c.tool);
    EXPECT_TRUE(area.contains(r));
  }
}

}  // namespace
