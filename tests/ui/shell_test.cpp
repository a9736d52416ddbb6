// The shell around the machine as a user meets it on a 1920 x 1080 screen
// (and a 1366 x 768 one beside it): a window that never leaves the screen's
// available area, full screen at the largest multiple, docks that keep
// their layout, notices that never stop the machine, the status bar, and
// the program's keys, which are none of the machine's.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <fstream>

#include "core/machine.h"
#include "hw/memory.h"
#include "keyboard/keyboard.h"
#include "media/cas.h"
#include "platform/audio_output.h"
#include "run/run_loop.h"
#include "sound/saa.h"
#include "support/temp_dir.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/key_translation.h"
#include "ui/main_window_fixture.h"
#include "ui/saa_panel.h"
#include "ui/screen_picture.h"
#include "ui/shortcuts.h"
#include "ui/status_bar.h"
#include "ui/tool_placement.h"
#include "ui/ui_fixture.h"
#include "video/renderer.h"

namespace {

class Shell : public MainWindowFixture {
 protected:
  Shell() {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->picture()->setFocus();
    PowerOn();
    QCoreApplication::processEvents();
  }
  QRect Available() const { return window->screen()->availableGeometry(); }
  // Runs `frames` frames of the machine (fast unless `paced`).
  void RunFrames(int frames) {
    int n = 0;
    host.SetFrameHook([&] {
      window->OnFrame();
      if (++n >= frames) m.cpu.running = 0;
    });
    m.cpu.running = 1;
    RunLoop(m);
    host.SetFrameHook([this] { window->OnFrame(); });
  }
  // The picture as it lies on the stage.
  QRect PictureOnStage() const {
    return QRect(window->picture()->mapTo(window->centralWidget(), QPoint(0, 0)), window->picture()->size());
  }
};

// Every zoom the menu offers keeps the window inside the available area
// with the whole picture shown; those that would not fit are greyed.
TEST_F(Shell, TheWindowNeverLeavesTheAvailableAreaAtAnyZoom) {
  window->move(300, 200);
  for (int zoom : {1, 2, 3, 4, 2, 1}) {
    const QString path = QString("View/Zoom %1x").arg(zoom);
    window->SetZoom(zoom);
    QCoreApplication::processEvents();
    const int fits = window->LargestFittingZoom();
    EXPECT_EQ(fits, 2);  // 2 x 480 rows fit under 1080, 3 x 480 do not
    EXPECT_EQ(window->menuItem(path.toUtf8().constData())->isEnabled(), zoom <= fits) << zoom;
    EXPECT_TRUE(Available().contains(window->frameGeometry())) << zoom;
    EXPECT_TRUE(window->centralWidget()->rect().contains(PictureOnStage())) << zoom;
    EXPECT_EQ(window->scale(), std::min(zoom, fits)) << zoom;
  }
  // At 2x the 1154-row surface is cropped evenly: as much cut off above as below, and some border left.
  window->SetZoom(2);
  QCoreApplication::processEvents();
  const QRect surface = window->picture()->parentWidget()->geometry();
  const int above = -surface.top(), below = surface.bottom() - window->centralWidget()->rect().bottom();
  EXPECT_GT(above, 0);
  EXPECT_LE(std::abs(above - below), 1);
  EXPECT_GT(PictureOnStage().top(), 4);
}

TEST_F(Shell, ASavedZoomThatDoesNotFitIsLoweredAtStart) {
  QSettings("kavrilon2", "kavrilon2").setValue("view/zoom", 4);
  MainWindow next(m);
  next.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(next.menuItem("View/Zoom 2x")->isChecked());
  EXPECT_EQ(next.scale(), 2);
  EXPECT_TRUE(next.screen()->availableGeometry().contains(next.frameGeometry()));
}

TEST_F(Shell, FillAndThePixelAspect) {
  window->resize(1400, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->pictureSize(), QSize(512, 480));  // 1x: 2x would not fit the height
  Trigger("View/Fill");
  QCoreApplication::processEvents();
  const QSize stage = window->centralWidget()->size();
  EXPECT_EQ(window->pictureSize().height(), stage.height()) << "keeps the aspect, fills the height";
  EXPECT_NEAR(window->pictureSize().width() * 480.0 / window->pictureSize().height(), 512, 2);
  Trigger("View/Machine pixel aspect");
  QCoreApplication::processEvents();
  EXPECT_NEAR(double(window->pictureSize().width()) / window->pictureSize().height(), 4.0 / 3.0, 0.01);
  Trigger("View/Fill");
  QCoreApplication::processEvents();
  EXPECT_EQ(window->pictureSize().height(), 480);  // whole multiples of the height again
}

TEST_F(Shell, FullScreenShowsTheMenuOnlyAtTheTopEdge) {
  window->SetFullScreen(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->scale(), 2);
  EXPECT_FALSE(window->menuBar()->isVisible());
  EXPECT_FALSE(window->status()->isVisible());
  // The pointer moves over the border band at the top (a child of the stage) and back down.
  auto moveTo = [&](QPoint at) {
    QWidget* under = window->centralWidget()->childAt(at);
    if (!under) under = window->centralWidget();
    const QPointF local = under->mapFrom(window->centralWidget(), at);
    QMouseEvent move(QEvent::MouseMove, local, under->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &move);
    QCoreApplication::processEvents();
  };
  moveTo(QPoint(100, 0));
  EXPECT_TRUE(window->menuBar()->isVisible());
  moveTo(QPoint(100, 500));
  EXPECT_FALSE(window->menuBar()->isVisible());
  EXPECT_EQ(window->scale(), 2);
  window->SetFullScreen(false);
}

// The real tools' sizes, placed first on the two screens of the note:
// nothing may float over the picture on 1920 x 1080.
TEST(FirstDockLayout, OnTheCommonScreens) {
  struct Tool {
    const char* name;
    QSize size;
  };
  const Tool tools[] = {{"Help", {575, 577}},    {"Z80 monitor", {900, 584}}, {"TVC monitor", {610, 579}},
                        {"Serial", {520, 330}},  {"Tape", {540, 218}},        {"SAA1099", {994, 560}},
                        {"Printer", {560, 420}}, {"Assembler", {640, 480}}};
  struct Screen {
    QSize available;
    std::vector<DockPlace> want;
  };
  using P = DockPlace;
  const Screen screens[] = {
      {{1920, 1050}, {P::Left, P::Left, P::Left, P::Bottom, P::Bottom, P::Left, P::Left, P::Left}},
      {{1366, 740}, {P::Left, P::Floating, P::Left, P::Left, P::Left, P::Floating, P::Left, P::Left}},
  };
  const QSize central(575, 577), chrome(0, 80);
  for (const Screen& s : screens) {
    int left = 0, bottom = 0;
    for (size_t i = 0; i < std::size(tools); ++i)
      EXPECT_EQ(FirstDockPlace(tools[i].size, central, chrome, s.available, left, bottom), s.want[i])
          << tools[i].name << " on " << s.available.width();
    EXPECT_LE(left + central.width(), s.available.width());
    EXPECT_LE(central.height() + bottom + chrome.height(), s.available.height());
  }
}

TEST_F(Shell, DocksNeverCoverThePictureAndKeepTheirLayout) {
  QWidget wide, shortTool;
  wide.setWindowTitle("Wide");
  wide.setFixedSize(900, 584);
  shortTool.setWindowTitle("Short");
  shortTool.setFixedSize(520, 330);
  QDockWidget* w = window->Dock(&wide, "wide");
  QDockWidget* s = window->Dock(&shortTool, "short");
  EXPECT_FALSE(w->isVisible());
  window->ShowTool(&wide);
  window->ShowTool(&shortTool);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->dockWidgetArea(w), Qt::LeftDockWidgetArea);
  EXPECT_EQ(window->dockWidgetArea(s), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(Available().contains(window->frameGeometry()));
  const QRect stage(window->centralWidget()->mapTo(window.get(), QPoint(0, 0)), window->centralWidget()->size());
  for (QDockWidget* d : {w, s}) {
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->geometry().intersects(stage));
    EXPECT_FALSE(d->geometry().intersects(window->menuBar()->geometry()));
  }
  EXPECT_TRUE(window->centralWidget()->rect().contains(PictureOnStage()));
  // Closing the dock closes the tool; the tool's own hide takes the dock along.
  w->close();
  EXPECT_FALSE(wide.isVisible());
  window->ShowTool(&wide);
  wide.hide();
  EXPECT_TRUE(w->isHidden());

  // Moved by the user, kept for the next start.
  window->addDockWidget(Qt::RightDockWidgetArea, s);
  window->close();  // saves the layout
  ASSERT_EQ(ended, std::vector<int>{0});
  MainWindow next(m);
  next.show();
  QWidget again;
  again.setFixedSize(520, 330);
  QDockWidget* restored = next.Dock(&again, "short");
  EXPECT_EQ(next.dockWidgetArea(restored), Qt::RightDockWidgetArea);
  EXPECT_FALSE(restored->isVisible()) << "tools start closed";
}

// The paste report is a notice: the machine runs on and no key stays down.
TEST_F(Shell, ThePasteReportNeverStopsTheMachine) {
  m.options.fast = true;
  window->PasteText("a&");
  RunFrames(40);
  const uint64_t before = m.cpu.cycleTotal;
  EXPECT_NE(window->status()->notice().indexOf("1 character has no key"), -1);
  EXPECT_TRUE(shown.empty());
  RunFrames(5);
  EXPECT_EQ(m.cpu.cycleTotal, before + 5 * 62500);
  for (int row = 0; row < 9; ++row) EXPECT_EQ(m.keyboard.matrix[row], 0) << row;
}

// A box that must be answered lets go of the keys the screen held.
TEST_F(Shell, AMessageBoxReleasesTheHeldKeys) {
  QTest::keyPress(window->picture(), Qt::Key_A);
  ASSERT_NE(m.keyboard.matrix[4] & (1 << 6), 0);
  host.Message("Snapshot not valid!", "", Icon::None);
  EXPECT_EQ(m.keyboard.matrix[4] & (1 << 6), 0);
}

TEST_F(Shell, TheStatusBarReadsTheMachine) {
  m.options.fast = false;
  StatusBar* bar = window->status();
  bar->Refresh();
  RunFrames(50);  // paced: a second of the real machine
  bar->Refresh();
  EXPECT_GT(bar->speedPercent(), 50);   // a loaded machine may lag, never lead
  EXPECT_LT(bar->speedPercent(), 110);
  EXPECT_NE(bar->speedText().indexOf("fps"), -1);
  Trigger("Speed/Pause");
  EXPECT_EQ(bar->stateText(), "Paused");
  Trigger("Speed/Fast");
  EXPECT_EQ(bar->stateText(), "Fast");
  m.ports[5] = 0x40;
  bar->Refresh();
  EXPECT_NE(bar->tapeText().indexOf("motor"), -1);
  bar->SetSerial("/dev/ttyS0", false);
  EXPECT_EQ(bar->serialText(), "/dev/ttyS0 closed");
}

// Help is a tool window like the others: docked beside the picture, never
// over it, and closed by Escape and Alt+H wherever the focus is in it.
TEST_F(Shell, TheHelpPanelDocksBesideThePicture) {
  HelpPanel* help = window->help();
  QTest::keyClick(window->picture(), Qt::Key_H, Qt::AltModifier);
  QCoreApplication::processEvents();
  QDockWidget* dock = window->dock("help");
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(help->isVisible());
  EXPECT_EQ(dock->widget(), help);
  EXPECT_FALSE(dock->isFloating());
  const QRect stage(window->centralWidget()->mapTo(window.get(), QPoint(0, 0)), window->centralWidget()->size());
  EXPECT_FALSE(dock->geometry().intersects(stage));
  EXPECT_TRUE(window->centralWidget()->rect().contains(PictureOnStage()));
  EXPECT_TRUE(Available().contains(window->frameGeometry()));
  EXPECT_TRUE(window->picture()->hasFocus()) << "the machine's keys stay with the screen";
  struct Close {
    const char* how;
    QKeyCombination key;
  };
  for (const Close& c : {Close{"Escape", QKeyCombination(Qt::Key_Escape)},
                         Close{"Alt+H", QKeyCombination(Qt::AltModifier, Qt::Key_H)}}) {
    window->ShowTool(help);
    help->text()->setFocus();
    QTest::keyClick(help->text(), c.key.key(), c.key.keyboardModifiers());
    EXPECT_FALSE(help->isVisible()) << c.how;
    EXPECT_TRUE(dock->isHidden()) << c.how;
  }
  // OK closes it too; the dock's place is kept with the layout.
  window->ShowTool(help);
  QTest::mouseClick(help->okButton(), Qt::LeftButton);
  EXPECT_TRUE(dock->isHidden());
}

// The README's key table and the help panel's list are the shortcut table's, row for row.
TEST(ProgramShortcuts, TheReadmeAndTheHelpPanelListTheTable) {
  EnsureApplication();
  QFile readme(QString(KV_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf("### Keys of the program");
  ASSERT_NE(start, -1);
  QStringList rows;
  for (const QString& line : text.mid(start, text.indexOf("\n\n- ", start) - start).split('\n'))
    if (line.startsWith("| ") && !line.startsWith("| Key |")) rows << line;
  QStringList want;
  for (const ProgramShortcut& s : ProgramShortcuts())
    want << QString("| %1 | %2 |").arg(QString(s.keys).replace("; ", " or "), s.caption);
  EXPECT_EQ(rows, want);
  // The help panel starts with the table, also once a key map's listing is added.
  HelpPanel panel;
  panel.SetKeyMapListing("ESC  End");
  const QString help = panel.text()->toPlainText();
  EXPECT_NE(help.indexOf(ShortcutList()), -1);
  EXPECT_NE(help.indexOf("ESC  End"), -1);
}

// Every key of the table is free of the machine: pressing it sets no matrix bit.
TEST(ProgramShortcuts, NoneIsAMachineKey) {
  for (const ProgramShortcut& s : ProgramShortcuts()) {
    for (const QKeySequence& key : QKeySequence::listFromString(s.keys, QKeySequence::PortableText)) {
      ASSERT_FALSE(key.isEmpty()) << s.action;
      EXPECT_TRUE(IsProgramShortcut(key)) << s.keys;
      const QKeyCombination k = key[0];
      if (k.keyboardModifiers() & Qt::AltModifier) continue;  // Alt combinations are the program's
      Machine m;
      KeyDown(m, VirtualKeyCode(0, k.key(), false));
      for (int row = 0; row < 9; ++row) EXPECT_EQ(m.keyboard.matrix[row], 0) << s.keys;
    }
  }
  EXPECT_FALSE(IsProgramShortcut(QKeySequence(Qt::Key_A)));
  EXPECT_FALSE(IsProgramShortcut(QKeySequence(Qt::Key_F1)));
  EXPECT_NE(ShortcutList().indexOf("F2"), -1);
}

TEST_F(Shell, KeysOfTheProgram) {
  QWidget* p = window->picture();
  QTest::keyClick(p, Qt::Key_Pause);
  EXPECT_TRUE(window->paused());
  QTest::keyClick(p, Qt::Key_F9);
  EXPECT_FALSE(window->paused());
  // Fast forward while the key is held.
  ASSERT_FALSE(m.options.fast);
  QTest::keyPress(p, Qt::Key_F12);
  EXPECT_TRUE(m.options.fast);
  QTest::keyRelease(p, Qt::Key_F12);
  EXPECT_FALSE(m.options.fast);
  // Escape closes the help panel.
  QTest::keyClick(p, Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(window->help()->isVisible());
  QTest::keyClick(p, Qt::Key_Escape);
  EXPECT_FALSE(window->help()->isVisible());
  // Volume: softer, muted, louder (which unmutes).
  std::vector<double> heard;
  window->setVolume = [&](double v) { heard.push_back(v); };
  QTest::keyClick(p, Qt::Key_PageDown);
  QTest::keyClick(p, Qt::Key_PageDown);
  QTest::keyClick(p, Qt::Key_M, Qt::AltModifier);
  QTest::keyClick(p, Qt::Key_PageUp);
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_DOUBLE_EQ(heard[0], 0.9);
  EXPECT_DOUBLE_EQ(heard[1], 0.8);
  EXPECT_DOUBLE_EQ(heard[2], 0.0);
  EXPECT_DOUBLE_EQ(heard[3], 0.9);
  EXPECT_EQ(window->status()->notice(), "Volume 90 %");
  // Quit, through the key.
  QTest::keyClick(p, Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(ended, std::vector<int>{0});
}

TEST(Volume, SamplesScaleAroundTheSilentLevel) {
  struct Case {
    uint8_t in;
    double volume;
    uint8_t out;
  };
  const Case cases[] = {{255, 1.0, 255}, {255, 0.5, 192}, {0, 0.5, 64}, {128, 0.3, 128}, {200, 0.0, 128}};
  for (const Case& c : cases) {
    uint8_t s = c.in;
    ScaleSamples(&s, 1, c.volume);
    EXPECT_EQ(s, c.out) << int(c.in) << " at " << c.volume;
  }
}

TEST_F(Shell, ResetAsksWhenTheOptionIsOn) {
  std::vector<QString> asked;
  bool answer = false;
  window->confirm = [&](const QString& q) {
    asked.push_back(q);
    return answer;
  };
  int cardResets = 0;
  window->resetCard = [&] { ++cardResets; };
  Trigger("Reset");
  EXPECT_TRUE(asked.empty()) << "off by default";
  EXPECT_EQ(cardResets, 1);
  Trigger("Options/Confirm reset");
  m.mem.image[0x0B22] = 0x55;
  Trigger("Reset2");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(cardResets, 1) << "refused";
  answer = true;
  Trigger("Reset2");
  EXPECT_EQ(cardResets, 2);
}

TEST_F(Shell, ScreenshotIsAPngOfTheSurface) {
  TempDir pictures;
  const QString file = window->Screenshot(pictures.qPath());
  ASSERT_FALSE(file.isEmpty());
  EXPECT_TRUE(file.startsWith(pictures.qPath()));
  const QImage shot(file);
  ASSERT_EQ(shot.size(), QSize(575, 577));
  const std::vector<uint32_t> want = ComposeSurface(m);
  EXPECT_EQ(shot.pixel(300, 300) & 0xFFFFFF, want[300 * 575 + 300] & 0xFFFFFF);
  EXPECT_NE(window->status()->notice().indexOf(file), -1);
  // A second one in the same second gets a name of its own.
  const QString second = window->Screenshot(pictures.qPath());
  EXPECT_NE(second, file);
  // A folder that cannot be written: said in the status bar, no file.
  EXPECT_TRUE(window->Screenshot("/proc/no-such-folder").isEmpty());
  EXPECT_NE(window->status()->notice().indexOf("cannot write"), -1);
}

// A cassette of `bytes` data bytes, all 0xAA.
QString WriteCas(const QString& path, int bytes) {
  std::vector<char> file(144 + bytes, static_cast<char>(0xAA));
  std::ofstream(path.toStdString(), std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
  return path;
}

TEST_F(Shell, RecentFilesOpenAgain) {
  TempDir elsewhere;
  const QString cas = WriteCas(elsewhere.filePath("game.cas"), 3);
  window->OpenFile(cas);
  ASSERT_EQ(window->RecentFiles(), QStringList{cas});
  window->OpenFile(elsewhere.filePath("missing.cas"));  // told, not listed
  EXPECT_EQ(window->RecentFiles(), QStringList{cas});
  m.mem.image[0x19EF] = 0;
  QMenu* recent = window->findChild<QMenu*>("recentFiles");
  ASSERT_NE(recent, nullptr);
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(recent->actions()[0]->text(), "game.cas");
  recent->actions()[0]->trigger();
  EXPECT_EQ(m.mem.image[0x19EF], 0xAA);
}

TEST_F(Shell, TheFilePanelBrowsesAnyFolder) {
  FilePanel* panel = window->filePanel();
  TempDir elsewhere;
  const QString cas = WriteCas(elsewhere.filePath("far.cas"), 2);
  QString answer = cas;
  panel->chooseFile = [&](const QString&, const QString&, const QString&, bool) { return answer; };
  Trigger("File/Load cas");
  EXPECT_EQ(panel->caption(), "Load cassette file");
  QTest::mouseClick(panel->browseButton(), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(m.mem.image[0x19EF], 0xAA);
  EXPECT_EQ(window->status()->notice(), "Loaded " + cas);
  EXPECT_EQ(window->RecentFiles().value(0), cas);

  // A name that ends in the extension is not extended again.
  for (const char* name : {"s1.tvs", "s1"}) {
    Trigger("File/Save Snap");
    panel->nameBox()->setText(name);
    QTest::mouseClick(panel->button(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(dir.filePath("s1.tvs"))) << name;
    EXPECT_FALSE(QFile::exists(dir.filePath("s1.tvs.tvs"))) << name;
  }
  EXPECT_EQ(window->status()->notice(), "Saved " + dir.filePath("s1.tvs"));
  // Cancel, and a dialog closed without a choice, leave things as they were.
  Trigger("File/Load cas");
  answer.clear();
  QTest::mouseClick(panel->browseButton(), Qt::LeftButton);
  EXPECT_TRUE(panel->isVisible());
  QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(shown.empty());
}

TEST_F(Shell, TheSaaPanelSilencesWhatItSetUp) {
  SaaPanel panel(m);
  panel.show();
  auto* manual = panel.findChild<QCheckBox*>("manual");
  ASSERT_NE(manual, nullptr);
  for (int round = 0; round < 2; ++round) {
    manual->setChecked(true);
    panel.findChild<QScrollBar*>("L0")->setValue(15);
    panel.findChild<QCheckBox*>("EnableFreq0")->setChecked(true);
    panel.WriteRegisters();
    ASSERT_EQ(m.saa.ampLeft[0], 15);
    SaaWrite(m, 0xFF, 0x08);  // the program's latch
    if (round == 0)
      manual->setChecked(false);  // unticked
    else
      panel.close();  // closed
    EXPECT_EQ(m.saa.ampLeft[0], 0) << round;
    EXPECT_EQ(m.saa.freqEnable[0], 0) << round;
    EXPECT_EQ(m.saa.latch, 0x08) << round;
    panel.show();
  }
  // The card's own reset, as the menu's resets send it.
  SaaCardReset(m);
  EXPECT_EQ(m.saa.resetRequest, 1);
  EXPECT_EQ(m.saa.latch, 0x08);
}

}  // namespace
