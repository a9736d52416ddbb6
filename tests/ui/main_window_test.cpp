#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "core/cpu.h"
#include "core/machine.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "session/commands.h"
#include "session/disk_files.h"
#include "support/temp_dir.h"
#include "ui/help_panel.h"
#include "ui/main_window_fixture.h"
#include "ui/qt_host.h"
#include "ui/screen_picture.h"
#include "ui/ui_fixture.h"
#include "ui/z80_monitor.h"
#include "video/light_pen.h"

namespace {

// A machine on stand-in ROMs with its main window; messages and the
// program's end are recorded instead of shown and done.
class MainWindowTest : public MainWindowFixture {
 protected:
  MainWindowTest() { PowerOn(); }
};

TEST_F(MainWindowTest, WindowAtStart) {
  EXPECT_EQ(window->windowTitle(), "KAVRILON");
  EXPECT_EQ(window->centralWidget()->size(), QSize(575, 577));
  EXPECT_NE(window->minimumSize(), window->maximumSize());  // resizable
  EXPECT_EQ(window->picture()->geometry(), QRect(32, 32, 512, 480));
  EXPECT_EQ(window->surface().pixel(0, 0), qRgb(64, 64, 64));
  EXPECT_EQ(window->redrawTimer()->interval(), 18);
  EXPECT_FALSE(window->help()->isVisible());
  // Only "Sound", "Normal" and "Zoom 1x" are checked; "Debugger" stays greyed.
  for (const char* p : {"Options/Screen BW", "Options/Screen noise", "Options/Floppy", "Options/Basic 2.2",
                        "Speed/Pause", "Speed/Slow", "Speed/Fast", "View/Zoom 2x", "View/Zoom 3x",
                        "View/Full screen"})
    EXPECT_FALSE(Checked(p)) << p;
  EXPECT_TRUE(Checked("Options/Sound"));
  EXPECT_TRUE(Checked("Speed/Normal"));
  EXPECT_TRUE(Checked("View/Zoom 1x"));
  EXPECT_FALSE(window->menuItem("View/Debugger")->isEnabled());
  for (const char* p : {"Speed/Pause", "Speed/Slow", "Edit/Paste text"})
    EXPECT_TRUE(window->menuItem(p)->isEnabled()) << p;
  for (const char* p : {"File/Load cas", "File/Save cas", "File/Load Snap", "File/Save Snap", "File/Load CRT",
                        "File/Unload", "Reset", "Reset2", "Options/Sound SAA1099", "View/TVC monitor",
                        "View/Z80 monitor", "View/Assembler", "View/Printer", "View/Serial", "View/SAA1099",
                        "View/Tape", "Help"})
    EXPECT_NE(window->menuItem(p), nullptr) << p;
}

TEST_F(MainWindowTest, SpeedMenuRules) {
  struct Step {
    const char* item;
    bool pause, slow, normal, fast;
  };
  // Each item inverts itself and clears the others; no mark is the paced
  // normal speed; Floppy clears every speed mark.
  const Step steps[] = {
      {"Speed/Fast", 0, 0, 0, 1},   {"Speed/Fast", 0, 0, 0, 0},   {"Speed/Normal", 0, 0, 1, 0},
      {"Speed/Fast", 0, 0, 0, 1},   {"Speed/Normal", 0, 0, 1, 0}, {"Speed/Normal", 0, 0, 0, 0},
      {"Speed/Pause", 1, 0, 0, 0},  {"Speed/Slow", 0, 1, 0, 0},   {"Speed/Pause", 1, 0, 0, 0},
      {"Speed/Pause", 0, 0, 0, 0},  {"Speed/Slow", 0, 1, 0, 0},   {"Speed/Slow", 0, 0, 0, 0},
      {"Speed/Slow", 0, 1, 0, 0},   {"Options/Floppy", 0, 0, 0, 0}, {"Speed/Pause", 1, 0, 0, 0},
      {"Options/Floppy", 0, 0, 0, 0},
  };
  for (const Step& s : steps) {
    Trigger(s.item);
    EXPECT_EQ(Checked("Speed/Pause"), s.pause) << s.item;
    EXPECT_EQ(Checked("Speed/Slow"), s.slow) << s.item;
    EXPECT_EQ(Checked("Speed/Normal"), s.normal) << s.item;
    EXPECT_EQ(Checked("Speed/Fast"), s.fast) << s.item;
    EXPECT_EQ(window->paused(), s.pause) << s.item;
    EXPECT_EQ(m.options.slow, s.slow) << s.item;
    EXPECT_EQ(m.options.fast, s.fast) << s.item;
    EXPECT_EQ(window->windowTitle(), "KAVRILON");  // the sound player finds the window by it
  }
  EXPECT_FALSE(m.options.floppy);  // on, then off again
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0xFF);  // the reset Floppy performs is Reset2
  Trigger("Options/Floppy");
  EXPECT_EQ(m.mem.image[0x38000], 0xBF);  // hbf.rom came in with the reset
}

TEST_F(MainWindowTest, OptionTogglesReachTheMachine) {
  Trigger("Options/Screen BW");
  Trigger("Options/Screen noise");
  Trigger("Options/Sound");
  EXPECT_TRUE(m.options.screenBW);
  EXPECT_TRUE(m.options.screenNoise);
  EXPECT_FALSE(m.options.sound);
  Trigger("Options/Screen BW");
  EXPECT_FALSE(m.options.screenBW);
}

// "Full Z80" is off at start; with it on a program that loads A from the
// high half of IY runs to its break trap, with it off the opcode is missing.
TEST_F(MainWindowTest, FullZ80RunsTheUndocumentedForms) {
  EXPECT_FALSE(Checked("Options/Full Z80"));
  EXPECT_FALSE(m.options.fullZ80);
  const std::vector<uint8_t> program = {0xFD, 0x21, 0x34, 0x12,  // LD IY,1234h
                                        0xFD, 0x7C,              // LD A,IYH
                                        0xDD, 0x7D,              // LD A,IXL
                                        0xFD, 0xF3};             // *BREAK
  Z80Monitor monitor(m);  // made first: its break boxes write the machine's breaks
  for (bool on : {true, false}) {
    Trigger("Options/Full Z80");
    EXPECT_EQ(Checked("Options/Full Z80"), on);
    ASSERT_EQ(m.options.fullZ80, on);
    HardwareReset(m);
    SetPortElement(m, 2, 0xB0);  // flat RAM
    for (size_t i = 0; i < program.size(); ++i) MemPoke(m, 0x8000 + static_cast<int>(i), program[i]);
    m.cpu.PC = 0x8000;
    m.cpu.IX = 0xAB56;
    m.cpu.A = 0;
    m.breaks.debug = m.breaks.onCount = true;  // the off case runs on from the reset: stop it there
    m.breaks.count = 100;
    SetBreaks(m.breaks);
    shown.clear();
    monitor.Run();  // the monitor's Run button
    if (on) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(m.cpu.A, 0x56);
      EXPECT_EQ(m.cpu.PC, 0x800A);
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, "Missing OP 2");
      EXPECT_EQ(m.cpu.A, 0xFF) << "the reset's A";
    }
  }
}

// Closing the window ends the looping sound first, then the program.
TEST(MainWindowSound, CloseStopsTheSoundThenEnds) {
  EnsureApplication();
  std::vector<std::string> events;
  struct SoundHost : QtHost {
    using QtHost::QtHost;
    std::vector<std::string>* events = nullptr;
    void SoundStop() override { events->push_back("stop"); }
  } host([](const std::string&, const std::string&, Icon) {}, [](int) {});
  host.events = &events;
  Machine m;
  m.host = &host;
  UseDiskFiles(m);
  MainWindow window(m);
  window.endProgram = [&](int status) { events.push_back("end " + std::to_string(status)); };
  window.show();
  window.close();
  EXPECT_EQ(events, (std::vector<std::string>{"stop", "end 0"}));
}

TEST_F(MainWindowTest, ResetAndReset2DifferInByte0B22AndKeepRam) {
  struct Case {
    const char* command;
    uint8_t flag;
  };
  for (const Case& c : {Case{"Reset", 0x00}, Case{"Reset2", 0xFF}, Case{"Reset", 0x00}}) {
    m.mem.image[kResetFlagByte] = 0x5A;
    m.mem.image[0x0100] = 0x77;
    m.cpu.PC = 0x1234;
    m.mem.image[0x18000] = 0;
    window->picture()->clearFocus();
    Trigger(c.command);
    EXPECT_EQ(m.mem.image[kResetFlagByte], c.flag) << c.command;
    EXPECT_EQ(m.mem.image[0x0100], 0x77) << c.command;  // RAM survives
    EXPECT_EQ(m.cpu.PC, 0) << c.command;
    EXPECT_EQ(m.mem.image[0x18000], 0x12) << c.command;  // ROMs reloaded
    EXPECT_EQ(window->focusWidget(), window->picture()) << c.command;
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainWindowTest, Basic22ReloadsTheRomSetWithoutTouching0B22) {
  m.mem.image[kResetFlagByte] = 0x5A;
  Trigger("Options/Basic 2.2");
  EXPECT_TRUE(m.options.basic22);
  for (int offset : {0x18000, 0x1A000, 0x1E000}) EXPECT_EQ(m.mem.image[offset], 0x22) << std::hex << offset;
  Trigger("Options/Basic 2.2");
  EXPECT_FALSE(m.options.basic22);
  for (int offset : {0x18000, 0x1A000, 0x1E000}) EXPECT_EQ(m.mem.image[offset], 0x12) << std::hex << offset;
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0x5A);
}

TEST_F(MainWindowTest, MissingRomAtMenuResetEndsTheProgram) {
  QFile::remove(dir.filePath("TVC12_D3.rom"));
  Trigger("Reset2");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Rom File error: TVC12_D3.rom");
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_EQ(shown[0].icon, Icon::Critical);
  EXPECT_EQ(ended, std::vector<int>{1});
}

TEST_F(MainWindowTest, LightPenFromMouseMoves) {
  struct Case {
    QPointF at;
    int r16, r17;
  };
  // (100, 45): 100 div 8 + (45 div 20) x 64 = 140; halves round to even.
  for (const Case& c : {Case{{100, 45}, 0, 140}, Case{{511, 479}, 5, 255}, Case{{7.5, 19.5}, 0, 65},
                        Case{{6.5, 0}, 0, 0}}) {
    QMouseEvent move(QEvent::MouseMove, c.at, window->picture()->mapToGlobal(c.at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window->picture(), &move);
    LPENRefresh(m);
    EXPECT_EQ(m.crtc[16], c.r16) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(m.crtc[17], c.r17) << c.at.x() << "," << c.at.y();
  }
}

TEST_F(MainWindowTest, HelpPanelToggles) {
  Trigger("Help");
  EXPECT_TRUE(window->help()->isVisible());
  EXPECT_EQ(window->help()->parentWidget(), window->dock("help"));
  Trigger("Help");
  EXPECT_FALSE(window->help()->isVisible());
  Trigger("Help");
  window->help()->okButton()->click();
  EXPECT_FALSE(window->help()->isVisible());
}

TEST_F(MainWindowTest, HelpTextFitsItsBoxDockedAndFloating) {
  // The text is laid out in columns and never wrapped: no line may run
  // past the right edge of the box, and the font stays readable.
  QPlainTextEdit* text = window->help()->text();
  QDockWidget* dock = window->dock("help");
  Trigger("Help");
  ASSERT_TRUE(window->help()->isVisible());
  for (int width : {0, 700, 575}) {
    if (width) {
      dock->setFloating(true);
      dock->resize(width, 600);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << "width " << dock->width();
    EXPECT_GE(text->font().pointSizeF(), 6.0);
  }
  Trigger("Help");
}

TEST_F(MainWindowTest, ContactLinkOpensMail) {
  std::vector<QUrl> opened;
  ContactLink* link = window->help()->link();
  link->openUrl = [&](const QUrl& url) { opened.push_back(url); };
  Trigger("Help");
  const QPointF mid = QRectF(link->rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, mid, link->mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, mid, link->mapToGlobal(mid), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(link, &press);
  QCoreApplication::sendEvent(link, &release);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "mailto:" + ContactAddress() + "?subject=KAVRILON");
  EXPECT_EQ(ContactAddress(), "kavrilon2@users.noreply.invalid");
}

TEST_F(MainWindowTest, RedrawShowsFrameAndBorderBands) {
  m.crtc[6] = 30;  // 240 rows without Basic 2.2
  m.ports[6] = 0x82;                          // 16-colour mode
  m.mem.image[kVid0] = 0x88;                  // bright red on the left of line 0
  m.mem.image[kVid0 + 119 * 64 + 63] = 0x50;  // bright green on the right of line 119
  for (int s = 0; s < kBorderSlots; ++s) m.video.border[s] = s < 142 ? 0x00000080 : 0x00C0C0C0;
  window->Redraw();
  EXPECT_EQ(window->picture()->geometry(), QRect(32, 32, 512, 240));
  const QImage shot = window->picture()->grab().toImage();
  EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(511, 239), qRgb(0, 255, 0));
  const QImage& surface = window->surface();
  EXPECT_EQ(surface.pixel(0, 283), qRgb(0, 0, 128));     // slot 141, second row
  EXPECT_EQ(surface.pixel(574, 284), qRgb(192, 192, 192));  // slot 142 across the full width
  EXPECT_EQ(surface.pixel(300, 575), qRgb(192, 192, 192));  // slot 287
  EXPECT_EQ(surface.pixel(300, 576), qRgb(64, 64, 64));     // below the last band
  m.options.basic22 = true;
  window->Redraw();
  EXPECT_EQ(window->picture()->height(), 480);

  // Past the frame image's 512 rows the picture shows its black background.
  m.options.basic22 = false;
  m.crtc[6] = 70;
  window->Redraw();
  EXPECT_EQ(window->picture()->height(), 560);
  EXPECT_EQ(window->picture()->grab().toImage().pixel(0, 540), qRgb(0, 0, 0));
  m.options.basic22 = true;
  window->Redraw();

  // With the monitor's Screen and Border boxes unticked the picture and the bands stay.
  m.options.monitorScreen = m.options.monitorBorder = false;
  m.options.basic22 = false;
  m.mem.image[kVid0] = 0x00;
  for (auto& slot : m.video.border) slot = 0x00FFFFFF;
  window->Redraw();
  EXPECT_EQ(window->picture()->height(), 480);
  EXPECT_EQ(window->picture()->grab().toImage().pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(window->surface().pixel(300, 575), qRgb(192, 192, 192));
}

// Key events of the picture: the codes reach the keyboard; a repeated
// press sets the key again, the release between repeats is not a release,
// and a key goes up with the code it went down with.
TEST_F(MainWindowTest, KeyEventsReachTheKeyboard) {
  std::vector<std::pair<int, bool>> keys;
  window->picture()->keySink = [&](int code, bool down) { keys.push_back({code, down}); };
  auto send = [&](QEvent::Type type, int key, quint32 scan, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  bool repeat = false) {
    QKeyEvent e(type, key, mods, scan, 0, 0, QString(), repeat);
    QCoreApplication::sendEvent(window->picture(), &e);
  };
  send(QEvent::KeyPress, Qt::Key_Shift, 62);                    // right Shift
  send(QEvent::KeyPress, Qt::Key_A, 38, Qt::ShiftModifier);
  send(QEvent::KeyRelease, Qt::Key_A, 38, Qt::ShiftModifier, true);
  send(QEvent::KeyPress, Qt::Key_A, 38, Qt::ShiftModifier, true);
  send(QEvent::KeyPress, Qt::Key_Tab, 23);                      // stays with the machine
  send(QEvent::KeyPress, Qt::Key_At, 55, Qt::AltModifier);      // AltGr+V on a Hungarian layout
  send(QEvent::KeyRelease, Qt::Key_Shift, 62);
  send(QEvent::KeyRelease, Qt::Key_A, 38);
  send(QEvent::KeyRelease, Qt::Key_V, 55);
  const std::vector<std::pair<int, bool>> want = {{16, true},  {65, true},  {65, true}, {9, true},
                                                  {86, true}, {16, false}, {65, false}, {86, false}};
  EXPECT_EQ(keys, want);
  EXPECT_EQ(window->focusWidget(), window->picture());
}

// Closing the window ends the program at once, also while the machine runs
// inside the Z80 monitor's Run.
TEST(MainWindowDeathTest, CloseDuringRunEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        EnsureApplication();
        TempDir dir;
        WriteRomSet(dir.str());
        Machine m;
        m.dir = dir.str();
        QtHost host([](const std::string&, const std::string&, Icon) {}, [](int status) { std::_Exit(status); });
        m.host = &host;
        UseDiskFiles(m);
        MainWindow window(m);
        window.show();
        CpuInit(m);
        HardwareReset(m);
        Z80Monitor monitor(m);
        host.SetMonitor(&monitor);
        QTimer::singleShot(100, &window, [&] { window.close(); });
        QTimer::singleShot(3000, &window, [&] { m.cpu.running = 0; });  // so a failure cannot hang
        monitor.Run();
        std::_Exit(7);  // the run ended by itself: the close did not end the program
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
