// The shell where the platform matters: the real xcb platform on an X
// server of the test's own (1920 x 1080) with a real window manager
// (openbox), keys typed through the X server. An error box of the emulator
// takes the keyboard focus and leaves no machine key held; full screen
// draws the picture at 2x with the menu bar hidden, as the screen shows it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "core/cpu.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "session/disk_files.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/screen_picture.h"
#include "ui/ui_fixture.h"
#include "video/renderer.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kWaitMs = 10000;  // how long a step may take before it counts as never coming

// A key typed through the X server, to whichever window has the focus there.
void XKey(const char* action, const char* key) {
  ASSERT_EQ(QProcess::execute("xdotool", {action, key}), 0) << "xdotool " << action << " " << key;
}

class Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new XDisplay;
    if (!display_->Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24") ||
        !display_->StartWindowManager())
      return;
    ::setenv("DISPLAY", display_->name().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("KAVRILON2_MESSAGES");  // the real message box
    EnsureApplication();
    ready_ = true;
  }
  static void TearDownTestSuite() {
    delete QApplication::instance();
    delete display_;
  }

  void SetUp() override {
    ASSERT_TRUE(ready_) << "Xvfb or openbox did not start";
    ClearSettings();
    WriteRomSet(dir.str());
    m.dir = dir.str();
    m.host = &host;
    UseDiskFiles(m);
    CpuInit(m);
    HardwareReset(m);
    window = std::make_unique<MainWindow>(m);
    window->endProgram = [](int) {};
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs)) << "openbox gave the window no focus";
    window->picture()->setFocus();
  }

  static inline XDisplay* display_ = nullptr;
  static inline bool ready_ = false;
  TempDir dir;
  Machine m;
  QtHost host{QtHost::ShowMessage, [](int) {}};
  std::unique_ptr<MainWindow> window;
};

TEST_F(Desktop, AnErrorBoxTakesTheFocusAndLeavesNoKeyHeld) {
  XKey("keydown", "a");
  ASSERT_TRUE(QTest::qWaitFor([&] { return (m.keyboard.matrix[4] & (1 << 6)) != 0; }, kWaitMs))
      << "the held A did not reach the machine";

  // While the box is up: does the X server give it the keys, and is A still down in the machine?
  bool focused = false, answeredByKey = true;
  int heldRows = -1;
  QTimer watch;
  watch.setInterval(20);
  int looks = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    if (QGuiApplication::focusWindow() == box->windowHandle() && !focused) {
      focused = true;
      heldRows = 0;
      for (int row = 0; row < 9; ++row) heldRows |= m.keyboard.matrix[row] ? 1 << row : 0;
      // The release goes to the box now, and Return answers it: both through the X server's focus.
      XKey("keyup", "a");
      XKey("key", "Return");
    } else if (++looks * watch.interval() > 2 * kWaitMs) {
      answeredByKey = false;  // the keys went elsewhere: close it, so the test ends
      box->close();
    }
  });
  watch.start();
  host.Message("Snapshot not valid!", "Error", Icon::Critical);
  watch.stop();
  if (!focused) XKey("keyup", "a");

  EXPECT_TRUE(focused) << "the box never had the keyboard focus";
  EXPECT_TRUE(answeredByKey) << "Return did not reach the box";
  EXPECT_EQ(heldRows, 0) << "a machine key stayed held under the box";
  QCoreApplication::processEvents();
  for (int row = 0; row < 9; ++row) EXPECT_EQ(m.keyboard.matrix[row], 0) << row;
}

// One row or column of the X screen as runs of one colour: (colour, length) pairs.
std::vector<std::pair<QRgb, int>> Runs(const QImage& image, QPoint from, QPoint step, int count) {
  std::vector<std::pair<QRgb, int>> runs;
  for (int i = 0; i < count; ++i) {
    const QRgb c = image.pixel(from + i * step) & 0xFFFFFF;
    if (runs.empty() || runs.back().first != c)
      runs.emplace_back(c, 1);
    else
      ++runs.back().second;
  }
  return runs;
}

TEST_F(Desktop, FullScreenDrawsThePictureAt2xWithTheMenuHidden) {
  // A green border around a black 16-colour picture of 480 rows.
  constexpr QRgb kGreen = 0x00C000;
  m.ports[6] = 0x82;
  m.crtc[6] = 60;
  for (uint32_t& slot : m.video.border) slot = kGreen;
  window->SetFullScreen(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == QRect(0, 0, kScreenWidth, kScreenHeight); }, kWaitMs))
      << "the window manager did not make it full screen";
  EXPECT_EQ(window->scale(), 2);
  EXPECT_TRUE(window->menuBar()->isHidden());

  // What the X server shows: across the middle row, the black stage, 64 columns of border (32 at 2x), the
  // 1024-column picture, 62 of border (31 at 2x) and the stage; down the middle column, border above and below
  // 960 rows of picture, and no menu bar at the top.
  using Runs_ = std::vector<std::pair<QRgb, int>>;
  const int side = (kScreenWidth - 1150) / 2;  // the 575-column surface at 2x, centred
  const Runs_ across = {{0, side}, {kGreen, 64}, {0, 1024}, {kGreen, 62}, {0, kScreenWidth - side - 1150}};
  const int top = (1154 - kScreenHeight) / 2;  // the 577-row surface at 2x, cropped evenly
  const Runs_ down = {{kGreen, 64 - top}, {0, 960}, {kGreen, kScreenHeight - (64 - top) - 960}};
  Runs_ gotAcross, gotDown;
  const bool shown = QTest::qWaitFor(
      [&] {
        window->Redraw();
        const QImage screen = window->screen()->grabWindow(0).toImage();
        gotAcross = Runs(screen, {0, kScreenHeight / 2}, {1, 0}, kScreenWidth);
        gotDown = Runs(screen, {kScreenWidth / 2, 0}, {0, 1}, kScreenHeight);
        return gotAcross == across && gotDown == down;
      },
      kWaitMs);
  EXPECT_TRUE(shown);
  auto text = [](const Runs_& runs) {
    std::string s;
    for (auto [colour, n] : runs) s += QString("%1x%2 ").arg(colour, 6, 16, QChar('0')).arg(n).toStdString();
    return s;
  };
  EXPECT_EQ(text(gotAcross), text(across));
  EXPECT_EQ(text(gotDown), text(down));

  // Escape leaves it, the menu bar comes back.
  XKey("key", "Escape");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }, kWaitMs));
  EXPECT_FALSE(window->menuBar()->isHidden());
}

}  // namespace
