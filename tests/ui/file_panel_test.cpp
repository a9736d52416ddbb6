// The file panel through the real main window: the File menu opens it in
// its modes, a click picks, a double click performs, a click on the frame
// cancels, and every way out gives the keyboard focus back to the screen.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <fstream>

#include "core/cpu.h"
#include "core/machine.h"
#include "media/tape.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "media/cartridge.h"
#include "media/cas.h"
#include "media/floppy.h"
#include "media/snapshot.h"
#include "ui/file_panel.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/screen_picture.h"
#include "ui/main_window_fixture.h"
#include "ui/ui_fixture.h"
#include "session/commands.h"

namespace {

// Common ground for the panel tests: files are written into dir, a menu command opens the panel,
// and the results are read from the machine m, the focus and the messages gathered in shown.
class FilePanelTest : public MainWindowFixture {
 protected:
  FilePanelTest() {
    PowerOn();
    panel = window->filePanel();
  }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before a test opens the panel on it.
  void Write(const QString& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir.filePath(name).toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Gives null when the list has no such entry. The list owns the item, so look it up again after
  // each command that may refill the list rather than keep the pointer.
  QListWidgetItem* Entry(const QString& name) {
    const auto found = panel->files()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // A real click (or double click) on a list entry, as the mouse gives it.
  void Click(QListWidgetItem* item, bool twice) {
    // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates, so the centre needs mapping only for the global position.
    QWidget* vp = panel->files()->viewport();
    const QPointF at = QRectF(panel->files()->visualItemRect(item)).center();
    // sendEvent delivers synchronously: the event can live on the stack, and the panel has
    // finished reacting when Click returns.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, vp->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(vp, &e);
    };
    // The buttons argument is the state after the event, so the left button is held on the press
    // and no button on the release.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Qt reports the second press of a double click as MouseButtonDblClick, after a full first
    // click, so the entry is picked before it is performed.
    if (twice) {
      send(QEvent::MouseButtonDblClick, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
  }
  // Asks the window for its own focus widget, not the application for the active one, so the
  // answer does not depend on the window being active.
  bool FocusOnScreen() { return window->focusWidget() == window->picture(); }
  // Reads a little-endian word straight from the image, past the memory map: bytes EF 19 give 0xEF
  // | 0x19 << 8 = 0x19EF, which is 6639.
  int Word(int at) { return m.mem.image[at] | m.mem.image[at + 1] << 8; }

  FilePanel* panel = nullptr;
};

TEST_F(FilePanelTest, EachCommandOpensItsMode) {
  // Only the names matter here, so one byte each will do. GAME2.CRT must match *.crt whatever its
  // case, and notes.txt must turn up in no list.
  for (const char* n : {"a.cas", "b.cas", "s.tvs", "game.crt", "GAME2.CRT", "notes.txt", "m.kvstate"}) Write(n, {1});
  // What one menu command must show: green for Open and red for Save, a name box that can be
  // edited only when saving, and the location frame only for Save cas.
  struct Case {
    const char* item;
    const char* pattern;
    const char* mode;
    QColor colour;
    bool nameBox, location;
    QStringList files;
  };
  const Case cases[] = {
      {"File/Load cas", "*.cas", "Open", QColor(0, 255, 0), false, false, {"a.cas", "b.cas"}},
      {"File/Load Snap", "*.tvs", "Open", QColor(0, 255, 0), false, false, {"s.tvs"}},
      {"File/Load CRT", "*.crt", "Open", QColor(0, 255, 0), false, false, {"GAME2.CRT", "game.crt"}},
      {"File/Save cas", "*.cas", "Save", QColor(255, 0, 0), true, true, {"a.cas", "b.cas"}},
      {"File/Save Snap", "*.tvs", "Save", QColor(255, 0, 0), true, false, {"s.tvs"}},
      {"File/Load state…", "*.kvstate", "Open", QColor(0, 255, 0), false, false, {"m.kvstate"}},
      {"File/Save state…", "*.kvstate", "Save", QColor(255, 0, 0), true, false, {"m.kvstate"}},
  };
  EXPECT_FALSE(panel->isVisible());  // hidden at start
  EXPECT_EQ(panel->patternBox()->text(), "*.*");
  EXPECT_EQ(panel->button()->text(), "OPEN");
  // The panel is not closed between cases, so each command must undo what the one before it set:
  // Save Snap, for example, has to hide the location frame that Save cas showed.
  for (const Case& c : cases) {
    Trigger(c.item);
    EXPECT_TRUE(panel->isVisible()) << c.item;
    EXPECT_EQ(panel->patternBox()->text(), c.pattern) << c.item;
    EXPECT_FALSE(panel->patternBox()->isEnabled()) << c.item;
    EXPECT_EQ(panel->title(), c.mode) << c.item;
    EXPECT_EQ(panel->button()->text(), c.mode) << c.item;
    EXPECT_EQ(panel->button()->palette().color(QPalette::Button), c.colour) << c.item;
    EXPECT_EQ(panel->nameBox()->isEnabled(), c.nameBox) << c.item;
    EXPECT_EQ(panel->location()->isVisible(), c.location) << c.item;
    EXPECT_FALSE(panel->startBox()->isEnabled());
    // Both lists are sorted the same way before they are compared, so the order in the panel is
    // not part of the test.
    QStringList listed;
    for (int i = 0; i < panel->files()->count(); ++i) listed << panel->files()->item(i)->text();
    listed.sort(Qt::CaseInsensitive);
    QStringList want = c.files;
    want.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, want) << c.item;
  }
}

TEST_F(FilePanelTest, ADoubleClickLoadsTheCassetteAndHandsTheFocusBack) {
  std::vector<uint8_t> cas(144, 0x55);  // a header of nonsense: never read
  // The data bytes are 1 to 50, so the byte at offset i must be i + 1 and a load that starts at
  // the wrong offset shows up.
  for (int i = 0; i < 50; ++i) cas.push_back(static_cast<uint8_t>(i + 1));
  Write("prog.cas", cas);
  Trigger("File/Load cas");
  QListWidgetItem* item = Entry("prog.cas");
  ASSERT_NE(item, nullptr);
  Click(item, false);  // one click picks only
  EXPECT_EQ(panel->nameBox()->text(), "prog");
  EXPECT_TRUE(panel->isVisible());
  // The end word is still 0 after the single click, so nothing has reached the memory yet.
  EXPECT_EQ(Word(kBasicEnd), 0);
  Click(item, true);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(m.mem.image[0x19EF], 1);
  EXPECT_EQ(m.mem.image[0x19EF + 49], 50);
  EXPECT_EQ(Word(kBasicStart), 0x19EF);
  // The end word points one past the last byte: the 50 bytes fill 6639 to 6688 and the end is
  // 6689.
  EXPECT_EQ(Word(kBasicEnd), 0x19EF + 50);
  EXPECT_TRUE(FocusOnScreen());
  EXPECT_TRUE(shown.empty());
}

TEST_F(FilePanelTest, AClickOnTheFrameCancels) {
  Write("prog.cas", std::vector<uint8_t>(200, 7));
  Trigger("File/Load cas");
  // An entry is picked first, so that a press wrongly taken as Open would have a file to load.
  panel->files()->setCurrentItem(Entry("prog.cas"));
  // Takes the focus off the picture, so the last check passes only if the cancel itself gives it
  // back.
  window->picture()->clearFocus();
  const QPointF at(4, panel->height() - 4);  // the frame, outside every control
  // The press below is sent to the panel directly, so this makes sure that a real click there
  // would also land on the panel and not on a child.
  ASSERT_EQ(panel->childAt(at.toPoint()), nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(panel, &press);
  EXPECT_FALSE(panel->isVisible());
  // The file is filled with 7, so a load would have left a 7 here.
  EXPECT_EQ(m.mem.image[0x19EF], 0);  // nothing loaded
  EXPECT_TRUE(FocusOnScreen());
}

TEST_F(FilePanelTest, AClickInsideTheLocationFrameKeepsThePanelOpen) {
  Trigger("File/Save cas");
  QGroupBox* location = panel->location();
  // Its own frame and its disabled start box: neither is the panel's frame.
  for (const QPoint at : {QPoint(2, location->height() - 3), panel->startBox()->geometry().center()}) {
    // childAt gives null on the frame itself, and then the group box is the target. An ignored
    // press travels on to the parent widgets, so the panel may still see it and must not take it
    // for its own frame.
    QWidget* target = location->childAt(at) ? location->childAt(at) : location;
    // The event needs the point in the target's coordinates, while the points above are relative
    // to the location frame.
    const QPointF local = target->mapFrom(location, at);
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    EXPECT_TRUE(panel->isVisible()) << at.x() << "," << at.y();
  }
}

TEST_F(FilePanelTest, SaveCasFillsTheBoxesAndWritesTheClampsBack) {
  SetPortElement(m, 2, 0xB0);  // RAM in page 0: the words are read through the map
  // The low byte comes first: 34 12 is 0x1234, shown as 4660, and the end word 00 20 below is
  // 0x2000, shown as 8192.
  m.mem.image[kBasicInfo] = 0x34, m.mem.image[kBasicInfo + 1] = 0x12;
  m.mem.image[kBasicStart] = 100, m.mem.image[kBasicStart + 1] = 0;  // below 19EF
  m.mem.image[kBasicEnd] = 0x00, m.mem.image[kBasicEnd + 1] = 0x20;
  Trigger("File/Save cas");
  EXPECT_EQ(panel->infoBox()->text(), "4660");
  EXPECT_EQ(panel->startBox()->text(), "100");
  EXPECT_EQ(panel->endBox()->text(), "8192");
  // One above-range value to go with the start word below 19EF, so a single save tests both
  // clamps.
  panel->endBox()->setText("70000");
  panel->nameBox()->setText("saved");
  panel->button()->click();
  EXPECT_FALSE(panel->isVisible());
  // The boxes keep their text after the panel hides: the start went up from 100 to 6639 (19EF) and
  // the end down from 70000 to 65535.
  EXPECT_EQ(panel->startBox()->text(), "6639");
  EXPECT_EQ(panel->endBox()->text(), "65535");
  // A 144-byte header and then the bytes from start up to, but not including, end: 144 + 58896 =
  // 59040. The typed name had no extension, so the panel added it.
  EXPECT_EQ(QFile(dir.filePath("saved.cas")).size(), 144 + 65535 - 6639);
  EXPECT_TRUE(FocusOnScreen());
  EXPECT_TRUE(shown.empty());
}

TEST_F(FilePanelTest, SaveSnapAndLoadSnapBringTheMachineBack) {
  m.cpu.A = 0x42;
  m.mem.image[0x5000] = 0x99;
  Trigger("File/Save Snap");
  panel->nameBox()->setText("state");
  panel->button()->click();
  ASSERT_EQ(QFile(dir.filePath("state.tvs")).size(), static_cast<qint64>(kSnapshotSize));
  // Both values are wiped, so what is seen after the load can only come from the file.
  m.cpu.A = 0;
  m.mem.image[0x5000] = 0;
  Trigger("File/Load Snap");
  Click(Entry("state.tvs"), true);
  EXPECT_EQ(m.cpu.A, 0x42);
  EXPECT_EQ(m.mem.image[0x5000], 0x99);

  Write("bad.tvs", std::vector<uint8_t>(100, 'K'));
  Trigger("File/Load Snap");
  Click(Entry("bad.tvs"), true);
  // Messages pile up in shown through the test, so each failure is checked by the new count and
  // the index after it.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Snapshot not valid!");
  // The refused file has left the register as the good snapshot set it.
  EXPECT_EQ(m.cpu.A, 0x42);

  Trigger("File/Load Snap");  // the button with nothing chosen: no file to open fails the same way
  panel->files()->setCurrentItem(nullptr);
  panel->button()->click();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "Snapshot not valid!");
  EXPECT_EQ(m.cpu.A, 0x42);
}

// The whole state: every device comes back, the name box loses the long
// extension whole, and while the machine runs both wait for the frame's end.
TEST_F(FilePanelTest, SaveStateAndLoadStateBringEveryDeviceBack) {
  // One value each from the processor, the sound chip state and the serial input, so a device left
  // out of the file is noticed.
  m.cpu.A = 0x42;
  m.saa.freq[3] = 0x77;
  m.uart.in = "queued";
  Trigger("File/Save state\u2026");
  panel->nameBox()->setText("whole");
  panel->button()->click();
  ASSERT_TRUE(QFile::exists(dir.filePath("whole.kvstate")));
  m.cpu.A = 0;
  m.saa.freq[3] = 0;
  m.uart.in.clear();
  Trigger("File/Load state\u2026");
  Click(Entry("whole.kvstate"), false);
  EXPECT_EQ(panel->nameBox()->text(), "whole");
  Click(Entry("whole.kvstate"), true);
  EXPECT_EQ(m.cpu.A, 0x42);
  EXPECT_EQ(m.saa.freq[3], 0x77);
  EXPECT_EQ(m.uart.in, "queued");
  EXPECT_TRUE(shown.empty());

  m.cpu.A = 0;
  // With the run flag set the load is only queued, and BetweenFrames below stands for the end of
  // the frame that carries it out.
  m.cpu.running = 1;  // as inside a run's yield
  Trigger("File/Load state\u2026");
  Click(Entry("whole.kvstate"), true);
  EXPECT_EQ(m.cpu.A, 0) << "waits for the end of the frame";
  host.BetweenFrames();
  EXPECT_EQ(m.cpu.A, 0x42);
  EXPECT_EQ(m.cpu.running, 1) << "the run goes on";
  // Back to idle, so that the next load is done at once and its message is there to check without
  // another BetweenFrames.
  m.cpu.running = 0;

  Write("bad.kvstate", std::vector<uint8_t>(100, 'K'));
  Trigger("File/Load state\u2026");
  Click(Entry("bad.kvstate"), true);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "cannot load state bad.kvstate: not a KAVRILON2 state file");
}

TEST_F(FilePanelTest, CartridgesPlugInAndUnload) {
  // The second byte is the one looked for at kCart + 1; it reads 0 again once the cartridge is
  // out.
  Write("game.crt", {0xC3, 0x21});
  Trigger("File/Load CRT");
  Click(Entry("game.crt"), true);
  EXPECT_EQ(m.mem.cartridge, "game.crt");
  EXPECT_EQ(m.mem.image[kCart + 1], 0x21);

  Trigger("File/Load CRT");  // the button with nothing chosen: a reset without a cartridge
  // A marker to tell the two ways out apart: the empty Open leaves this byte alone, while Unload
  // further down sets it to 0xFF.
  m.mem.image[kResetFlagByte] = 0x5A;
  panel->files()->setCurrentItem(nullptr);
  panel->button()->click();
  EXPECT_EQ(m.mem.cartridge, "");
  EXPECT_EQ(m.mem.image[kCart + 1], 0);
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0x5A);

  Trigger("File/Load CRT");
  Click(Entry("game.crt"), true);
  Trigger("File/Load CRT");  // Unload also hides an open panel
  window->picture()->clearFocus();
  Trigger("File/Unload");
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(m.mem.cartridge, "");
  EXPECT_EQ(m.mem.image[kCart + 1], 0);
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0xFF);
  EXPECT_TRUE(FocusOnScreen());

  QFile::remove(dir.filePath("game.crt"));  // gone before a menu Reset reloads it
  // Called directly, since a deleted file can no longer be picked in the list.
  LoadCRT(m, "game.crt");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "CRT Rom File error: game.crt");
  EXPECT_TRUE(ended.empty());  // the session goes on
  Trigger("Reset");
  // Still one message: after the failed load, Reset does not report the missing file a second
  // time.
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(FilePanelTest, DroppedFilesOpenByTheirExtension) {
  // A 144-byte header and a single data byte, which must land at 0x19EF. The upper-case extension
  // must be recognised too.
  std::vector<uint8_t> cas(144, 0);
  cas.push_back(0xAB);
  Write("drop.CAS", cas);
  Write("notes.txt", {1});
  // Sends the enter and the drop as a real drag does. The enter is accepted for notes.txt as well:
  // an unknown type is refused only at the drop, with a message.
  auto drop = [&](const QString& name) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath(name))});
    const QPointF at(200, 200);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << name.toStdString();
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &dropped);
  };
  drop("drop.CAS");
  EXPECT_EQ(m.mem.image[0x19EF], 0xAB);  // at once
  EXPECT_TRUE(shown.empty());
  drop("notes.txt");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find(".cas, .tvs, .crt, .kvstate, .wav and .dsk"), std::string::npos) << shown[0].text;
}

// A sound file goes into the tape deck; a disk image into drive A, which
// switches the floppy interface on when its ROM is there and says which
// file is missing when not.
TEST_F(FilePanelTest, DroppedTapesAndDisksGoIntoTheirDrives) {
  std::vector<uint8_t> wav(44, 0);
  std::copy_n("RIFF", 4, wav.begin());
  // 200 must read as a high level and 20 as a low one, which gives the true, false, true below.
  wav.insert(wav.end(), {200, 20, 200});  // no sound file to the library: its raw bytes from 44 on
  Write("tune.wav", wav);
  std::vector<uint8_t> disk(1024, 0x77);
  Write("game.dsk", disk);
  auto drop = [&](const QString& name) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath(name))});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent dropped(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &dropped);
  };
  // A position other than 0, so the check after the drop shows that a new tape starts from its
  // beginning.
  m.tape.position = 5;
  drop("tune.wav");
  EXPECT_EQ(m.tape.position, 0u);
  // Each call gives the level of the next sample, so the position has to be checked before this
  // loop.
  for (bool level : {true, false, true}) EXPECT_EQ(TapeInputLevel(m), level);

  // First without the ROM: the drop must name the file and leave the option and its menu tick off.
  // The same drop is repeated once the ROM is there.
  QFile::remove(dir.filePath("hbf.rom"));
  drop("game.dsk");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("hbf.rom"), std::string::npos) << shown[0].text;
  EXPECT_FALSE(m.options.floppy);
  EXPECT_FALSE(Checked("Options/Floppy"));

  WriteRom(dir.str(), "hbf.rom", 0xBF, 16384);
  drop("game.dsk");
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(m.options.floppy);
  EXPECT_TRUE(Checked("Options/Floppy"));
  // The 1024-byte file is padded to a full disk. The size is asserted first because the next lines
  // index into it: 1023 is the file's last byte and 1024 the first of the padding.
  ASSERT_EQ(m.floppy.diskA.size(), static_cast<size_t>(kDiskSize));
  EXPECT_EQ(m.floppy.diskA[1023], 0x77);
  EXPECT_EQ(m.floppy.diskA[1024], 0) << "the rest of a short image reads zeros";
  EXPECT_EQ(m.mem.image[0x38000], 0xBF) << "the interface ROM is in";
}

}  // namespace

namespace {

// The command line's cassette waits for its frame: the action runs once, at that frame's yield.
TEST(QtHostFrames, AnActionRunsAtItsFrameOnly) {
  // The Qt application has to exist before the host is made.
  EnsureApplication();
  QtHost host([](const std::string&, const std::string&, Icon) {}, [](int) {});
  std::vector<int> ranAt;
  int frame = 0;
  // The action notes the loop's counter through a reference, so ranAt tells at which Yield it ran:
  // the third of six, and not again in the three after it.
  host.AtFrame(3, [&] { ranAt.push_back(frame); });
  for (frame = 1; frame <= 6; ++frame) host.Yield();
  EXPECT_EQ(ranAt, std::vector<int>{3});
}

}  // namespace
