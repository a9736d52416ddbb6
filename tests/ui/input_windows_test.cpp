// The input windows on the real main window: the on-screen keyboard's keys
// light from the matrix and press it when clicked, Shift latching; the
// keyboard dialog binds a key pressed in it, warns about the program's own
// shortcuts and saves the user map; the key map reaches the machine
// through the screen picture; the joystick dialog's choices reach the input.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <SDL.h>

#include "hw/ports.h"
#include "keyboard/machine_keys.h"
#include "ui/help_panel.h"
#include "ui/input.h"
#include "ui/joystick_dialog.h"
#include "ui/keyboard_dialog.h"
#include "ui/keyboard_window.h"
#include "ui/main_window_fixture.h"
#include "ui/screen_picture.h"

namespace {

class InputWindows : public MainWindowFixture {
 protected:
  InputWindows() { PowerOn(); }
  uint8_t Row(int row) {
    m.ports[3] = static_cast<uint8_t>(row);
    return PortIn(m, 0x58);
  }
  const MachineKey& KeyNamed(const char* legend) {
    for (const MachineKey& k : MachineKeys())
      if (std::string(k.legend) == legend) return k;
    ADD_FAILURE() << legend;
    return MachineKeys()[0];
  }
  // The keyboard dialog's list row of a machine key.
  int ListRow(const char* legend) {
    for (int i = 0; i < static_cast<int>(MachineKeys().size()); ++i)
      if (std::string(MachineKeys()[i].legend) == legend) return i;
    return -1;
  }
};

TEST_F(InputWindows, OnScreenKeysPressTheirPositionsAndShiftLatches) {
  Trigger("View/Keyboard");
  KeyboardWindow* kb = window->keyboardWindow();
  ASSERT_NE(kb, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(kb));
  struct Case {
    const char* legend;
    int row;
    uint8_t held;  // the row read while the mouse button is down
  };
  const Case cases[] = {{"A", 4, 0xBF}, {";", 2, 0xF7}, {"Ö", 0, 0xF7}, {"FIRE", 8, 0xF7}, {"ESC", 7, 0xF7}};
  for (const Case& c : cases) {
    const QPoint at = KeyboardWindow::KeyRect(KeyNamed(c.legend)).center();
    QTest::mousePress(kb, Qt::LeftButton, {}, at);
    EXPECT_EQ(Row(c.row), c.held) << c.legend;
    QTest::mouseRelease(kb, Qt::LeftButton, {}, at);
    EXPECT_EQ(Row(c.row), 0xFF) << c.legend;
  }
  // SHIFT stays down after its click, through the next key, and goes up after it.
  QTest::mouseClick(kb, Qt::LeftButton, {}, KeyboardWindow::KeyRect(KeyNamed("SHIFT")).center());
  EXPECT_TRUE(kb->shiftLatched());
  EXPECT_EQ(Row(6), 0xF7);
  const QPoint a = KeyboardWindow::KeyRect(KeyNamed("A")).center();
  QTest::mousePress(kb, Qt::LeftButton, {}, a);
  EXPECT_EQ(Row(6), 0xF7);
  EXPECT_EQ(Row(4), 0xBF);
  QTest::mouseRelease(kb, Qt::LeftButton, {}, a);
  EXPECT_EQ(Row(6), 0xFF);
  EXPECT_FALSE(kb->shiftLatched());
  // A latched SHIFT goes up when the window closes.
  QTest::mouseClick(kb, Qt::LeftButton, {}, KeyboardWindow::KeyRect(KeyNamed("SHIFT")).center());
  kb->close();
  EXPECT_EQ(Row(6), 0xFF);
}

TEST_F(InputWindows, DialogBindsAPressedKeyWarnsOnShortcutsAndSavesTheMap) {
  Trigger("Options/Keyboard…");
  KeyboardDialog* d = window->keyboardDialog();
  ASSERT_NE(d, nullptr);
  d->table()->selectRow(ListRow("ALT"));
  d->captureButton()->click();
  ASSERT_TRUE(d->capturing());
  QTest::keyClick(d, Qt::Key_F4);  // no shortcut of the program's sits on the plain key
  EXPECT_FALSE(d->capturing());
  EXPECT_EQ(d->edited().Find(115)->row, 7);
  EXPECT_EQ(d->edited().Find(115)->bit, 0);
  EXPECT_EQ(d->notice()->text().indexOf("Warning"), -1) << d->notice()->text().toStdString();
  // F11 is the program's "Full screen": bound, with a warning.
  d->table()->selectRow(ListRow("@"));
  d->captureButton()->click();
  QTest::keyClick(d, Qt::Key_F11);
  EXPECT_EQ(d->edited().Find(122)->row, 2);
  EXPECT_NE(d->notice()->text().indexOf("Warning: F11"), -1) << d->notice()->text().toStdString();
  EXPECT_FALSE(window->isFullScreen());

  const QString file = dir.filePath("my.map");
  d->fileBox()->setText(file);
  d->useButton()->click();
  EXPECT_EQ(window->input()->preset(), Input::Preset::User);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("F4 7 0\n"));
  // The map now reaches the machine from the screen picture.
  QTest::keyPress(window->picture(), Qt::Key_F4);
  EXPECT_EQ(Row(7), 0xFE);
  QTest::keyRelease(window->picture(), Qt::Key_F4);
  // The help panel lists it.
  EXPECT_NE(window->help()->text()->toPlainText().indexOf(QRegularExpression("ALT +F4 F5\\n")), -1);

  // A spoilt file is refused with its reason, and the map in use stays.
  QFile bad(dir.filePath("bad.map"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("A 4 6\nF4 12 0\n");
  bad.close();
  d->fileBox()->setText(bad.fileName());
  d->loadButton()->click();
  EXPECT_NE(d->notice()->text().indexOf("line 2: row 12 is not 0 to 8"), -1) << d->notice()->text().toStdString();
  EXPECT_TRUE(window->input()->map().Find(115));

  // The US preset at once; the next start reads the user map back from the settings.
  d->presets()->button(static_cast<int>(Input::Preset::Us))->click();
  EXPECT_EQ(window->input()->map(), KeyMap::Us());
  d->presets()->button(static_cast<int>(Input::Preset::User))->click();
  d->useButton()->click();
  Input next(m);
  EXPECT_EQ(next.preset(), Input::Preset::User);
  EXPECT_EQ(next.map(), window->input()->map());
}

TEST_F(InputWindows, JoystickDialogSetsTheSourceAndTheKeyRule) {
  Trigger("Options/Joystick…");
  JoystickDialog* d = window->joystickDialog();
  ASSERT_NE(d, nullptr);
  Input* in = window->input();
  EXPECT_EQ(in->source(), Input::Source::FirstPad);
  d->sources()->button(static_cast<int>(Input::Source::Keyboard))->click();
  EXPECT_EQ(in->source(), Input::Source::Keyboard);
  d->keysWithPad()->click();
  EXPECT_TRUE(in->cursorKeysWithPad());
  EXPECT_EQ(d->table()->item(4, 1)->text(), "a b");  // fire
  d->Tick();
  EXPECT_FALSE(d->padsLabel()->text().isEmpty());
  // No pad here: the cursor keys drive the joystick as always.
  EXPECT_FALSE(in->joystickKeysOff());
  QTest::keyPress(window->picture(), Qt::Key_Up);
  EXPECT_EQ(Row(8), 0xFD);
  QTest::keyRelease(window->picture(), Qt::Key_Up);
}

// A gamepad plugged in takes the joystick from the cursor keys (no double
// input) unless the user keeps them; unplugged, the keys have it again.
TEST_F(InputWindows, APadTakesTheJoystickFromTheCursorKeys) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  Input* in = window->input();
  in->PollPads();
  ASSERT_TRUE(in->joystickKeysOff());
  const auto tap = [&](Qt::Key key) {
    QTest::keyPress(window->picture(), key);
    const uint8_t row = Row(8);
    QTest::keyRelease(window->picture(), key);  // at once: the machine is not running
    return row;
  };
  EXPECT_EQ(tap(Qt::Key_Up), 0xFF);
  EXPECT_EQ(tap(Qt::Key_F1), 0xFF);
  EXPECT_EQ(tap(Qt::Key_Insert), 0xFE);  // no joystick line
  SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device)),
                               SDL_CONTROLLER_BUTTON_A, 1);
  in->PollPads();
  EXPECT_EQ(Row(8), 0xF7);
  in->SetCursorKeysWithPad(true);
  EXPECT_EQ(tap(Qt::Key_Up), 0xF5);
  in->SetCursorKeysWithPad(false);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  in->PollPads();
  EXPECT_EQ(Row(8), 0xFF);  // unplugged: FIRE let go
  EXPECT_FALSE(in->joystickKeysOff());
  EXPECT_EQ(tap(Qt::Key_Up), 0xFD);
}

}  // namespace
