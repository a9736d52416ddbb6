/*
 * Plays the cassette window against a Machine and checks what it draws and what it does to the
 * tape. Time passes only through Tick(), called by hand, so counter and phase values can be exact.
 * Motion comes from two sources: the motor, switched through m.ports[5], and the spin a winding
 * button leaves behind, which fades tick by tick. The last test goes from a folder listing through
 * a double click to the samples the machine reads.
 */
#include "ui/tape_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <set>

#include "core/machine.h"
#include "media/tape.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"
#include "ui/ui_fixture.h"

namespace {

class TapeWindowTest : public testing::Test {
 protected:
  TapeWindowTest() {
    EnsureApplication();
    m.dir = dir.str();
    window = std::make_unique<TapeWindow>(m);
    window->timer()->stop();  // the test ticks by hand
    window->focusScreen = [this] { ++focusReturned; };
    window->show();
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // opens the list.
  void WriteWav(const std::string& name, const std::vector<uint8_t>& signal) {
    const std::vector<uint8_t> bytes = MakeWav(signal);
    std::ofstream(m.dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Members are destroyed in reverse order: the window goes before the machine it was built on,
  // and the folder goes last.
  TempDir dir;
  Machine m;
  std::unique_ptr<TapeWindow> window;
  int focusReturned = 0;
};

TEST_F(TapeWindowTest, TheReelsTurnAndTheCounterRunsWhileTheMotorIsOn) {
  const QImage still = window->deck(0)->grab().toImage();
  for (int i = 0; i < 20; ++i) window->Tick();
  EXPECT_EQ(window->counter(), 0);
  EXPECT_EQ(window->phase(), 0);
  EXPECT_EQ(window->deck(0)->grab().toImage(), still);

  m.ports[5] = 0x40;  // the cassette motor
  std::set<int> pictures;
  for (int i = 0; i < 100; ++i) {
    window->Tick();
    pictures.insert(window->reelPicture());
  }
  EXPECT_EQ(window->counter(), 100);
  EXPECT_EQ(window->shownCounter(), 2);
  EXPECT_EQ(pictures, (std::set<int>{0, 1, 2, 3, 4, 5}));  // a phase step of 0.2 shows every picture
  // After 100 ticks the phase is back near 0 (100 * 0.2 = 20, four turns of 5), where the reels
  // look as at the start. Three more make 20.6, so 0.6.
  for (int i = 0; i < 3; ++i) window->Tick();                // to a phase of 0.6: picture 1
  ASSERT_EQ(window->reelPicture(), 1);
  EXPECT_NE(window->deck(0)->grab().toImage(), still);  // the reels and the counter have moved

  m.ports[5] = 0;
  const double phase = window->phase();
  window->Tick();
  EXPECT_EQ(window->phase(), phase);
  EXPECT_EQ(window->counter(), 103);
}

TEST_F(TapeWindowTest, TheWindingButtonsRewindAndSpinTheReels) {
  InsertTapeSamples(m, {200, 200, 200});
  struct Case {
    TapeWindow::Button button;
    int spin;
  };
  for (const Case& c : {Case{TapeWindow::Rewind, -40}, Case{TapeWindow::Play, 10}, Case{TapeWindow::Forward, 40}}) {
    // A position past the start and a tick with the motor on make both zero checks below mean
    // something.
    m.tape.position = 2;
    m.ports[5] = 0x40;
    window->Tick();
    window->button(0, c.button)->click();
    EXPECT_EQ(m.tape.position, 0u);  // back to the first sample
    EXPECT_EQ(window->counter(), 0);
    EXPECT_EQ(window->spin(), c.spin);
    // With the motor off, only the spin moves the reels in the next tick.
    m.ports[5] = 0;
    const double before = window->phase();
    window->Tick();
    // Rewind moves the phase by -40 / 10 = -4, which on a circle of 5 equals +1; Play gives 1 and
    // Forward 4. The move uses the spin before its step toward 0, since 39 / 10 would give 3.
    double moved = window->phase() - before;
    if (moved < 0) moved += 5;
    EXPECT_DOUBLE_EQ(moved, ((c.spin / 10) % 5 + 5) % 5);  // whole tenths of the spin, wrapped once
    EXPECT_EQ(window->spin(), c.spin - (c.spin > 0 ? 1 : -1));  // one step toward 0 per tick
  }
  EXPECT_EQ(focusReturned, 3);
  EXPECT_FALSE(window->button(1, TapeWindow::Rewind)->isEnabled());  // the second deck is off
}

TEST_F(TapeWindowTest, EjectListsTheWavFilesAndADoubleClickPlaysOne) {
  // Byte order would put "Second.WAV" first, as 'S' sorts before 'f'; the list must ignore case.
  WriteWav("Second.WAV", {200, 10});
  WriteWav("first.wav", {10});
  std::ofstream(m.dir + "/notes.txt") << "x";
  window->button(0, TapeWindow::Eject)->click();
  QListWidget* list = window->fileList();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 2);  // the pattern "*.wav", in either case
  EXPECT_EQ(list->item(0)->text(), "first.wav");
  EXPECT_EQ(list->item(1)->text(), "Second.WAV");
  for (int i = 0; i < 5; ++i) window->Tick();
  m.ports[5] = 0x40;
  // One tick with the motor on takes the counter off 0, so the reset after the double click shows.
  window->Tick();

  // A double click as the list sees it: press, release, double click, release.
  QWidget* view = list->viewport();
  const QPointF at = list->visualItemRect(list->item(1)).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // Qt's held buttons are those still down after the event, so a release of the only button
    // reports none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &e);
  }
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(window->deckLabel()->text(), "second.wav");
  EXPECT_EQ(window->counter(), 0);
  // One return for both actions: opening the list leaves the focus alone, choosing a file gives it
  // back.
  EXPECT_EQ(focusReturned, 1);
  EXPECT_TRUE(TapeInputLevel(m));  // the chosen file plays from its first sample
  EXPECT_FALSE(TapeInputLevel(m));
}

}  // namespace
