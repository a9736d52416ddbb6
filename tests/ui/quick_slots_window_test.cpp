// File / "Quick save", "Quick load", "Undo load" and "Undo save" through
// the real window: the slots are real files under the user's data folder,
// one folder per set-up, each with its thumbnail and time.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <cstdlib>

#include "devices/devices.h"
#include "platform/files.h"
#include "run/run_loop.h"
#include "session/quick_slots.h"
#include "support/temp_dir.h"
#include "ui/main_window_fixture.h"
#include "ui/quick_slot_menus.h"
#include "ui/screen_picture.h"

namespace {

constexpr int64_t kSavedAt = 1700000000;  // the time every save is stamped with

class QuickSlotsWindow : public MainWindowFixture {
 protected:
  static void SetUpTestSuite() {
    static TempDir data;
    setenv("XDG_DATA_HOME", data.qPath().toLocal8Bit().constData(), 1);
  }
  QuickSlotsWindow() {
    QDir(QString::fromStdString(UserSlotFolder())).removeRecursively();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->picture()->setFocus();
    PowerOn();
    host.SetMachine(&m);
    menus()->now = [] { return kSavedAt; };
  }
  QuickSlotMenus* menus() { return window->quickSlots(); }
  QAction* Item(const QString& path) { return window->menuItem(path); }
  std::vector<uint8_t> State() { return SaveDeviceStates(m); }
  // A machine that differs from the others in a register and a RAM byte.
  void Mark(uint8_t value) {
    m.cpu.A = value;
    m.mem.image[0x100] = value;
  }
  std::string SlotFile(int slot, const char* extension) {
    return QuickSlots(UserSlotFolder()).Folder(m) + "/slot-0" + std::to_string(slot) + extension;
  }
};

TEST_F(QuickSlotsWindow, SaveLoadAndBothUndosRoundTrip) {
  Mark(0x11);
  const std::vector<uint8_t> first = State();
  Trigger("File/Quick save/Slot 3");
  Mark(0x22);
  const std::vector<uint8_t> second = State();

  Trigger("File/Quick load/Slot 3");
  EXPECT_EQ(State(), first);
  ASSERT_TRUE(Item("File/Undo load")->isEnabled());
  Trigger("File/Undo load");
  EXPECT_EQ(State(), second) << "the machine as it was before the load";
  EXPECT_FALSE(Item("File/Undo load")->isEnabled());

  // A second save into the slot, undone: the slot holds the first state again.
  Trigger("File/Quick save/Slot 3");
  ASSERT_TRUE(Item("File/Undo save")->isEnabled());
  Trigger("File/Undo save");
  EXPECT_FALSE(Item("File/Undo save")->isEnabled());
  Trigger("File/Quick load/Slot 3");
  EXPECT_EQ(State(), first);

  // A save into an empty slot, undone: the slot is empty again, its files gone.
  Trigger("File/Quick save/Slot 5");
  ASSERT_TRUE(IsRegularFile(SlotFile(5, ".kvstate")));
  Trigger("File/Undo save");
  for (const char* extension : {".kvstate", ".png", ".time"})
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(SlotFile(5, extension)))) << extension;
  menus()->RefreshItems();
  EXPECT_FALSE(Item("File/Quick load/Slot 5")->isEnabled());
  EXPECT_TRUE(shown.empty()) << shown.front().text;
}

TEST_F(QuickSlotsWindow, ItemsShowEachSlotsThumbnailAndTimeAndEmptySlotsSaySo) {
  Trigger("File/Quick save/Slot 1");
  QMenu* load = window->findChild<QMenu*>("Quick load");
  ASSERT_NE(load, nullptr);
  emit load->aboutToShow();
  const QString time = QDateTime::fromSecsSinceEpoch(kSavedAt).toString("yyyy-MM-dd HH:mm:ss");
  EXPECT_NE(Item("File/Quick load/Slot 1")->text().indexOf(time), -1) << Item("File/Quick load/Slot 1")->text().toStdString();
  EXPECT_FALSE(Item("File/Quick load/Slot 1")->icon().isNull());
  EXPECT_NE(Item("File/Quick save/Slot 2")->text().indexOf("empty"), -1);
  EXPECT_TRUE(Item("File/Quick save/Slot 2")->icon().isNull());
  EXPECT_FALSE(Item("File/Quick load/Slot 2")->isEnabled());
  const QImage thumbnail(QString::fromStdString(SlotFile(1, ".png")));
  EXPECT_EQ(thumbnail.size(), QSize(128, 120));
}

// Another ROM set has slots of its own; back on the first, its slot is there.
TEST_F(QuickSlotsWindow, EachSetUpHasSlotsOfItsOwn) {
  Trigger("File/Quick save/Slot 2");
  const std::string basic12 = QuickSlots(UserSlotFolder()).Folder(m);
  Trigger("Options/Basic 2.2");
  ASSERT_TRUE(m.options.basic22);
  EXPECT_NE(QuickSlots(UserSlotFolder()).Folder(m), basic12);
  menus()->RefreshItems();
  EXPECT_FALSE(Item("File/Quick load/Slot 2")->isEnabled());
  Trigger("Options/Basic 2.2");
  menus()->RefreshItems();
  EXPECT_TRUE(Item("File/Quick load/Slot 2")->isEnabled());
}

// The keys work on the current slot; a save asked for inside a frame is
// taken at its end, the frame the history holds.
TEST_F(QuickSlotsWindow, KeysSaveAtTheFramesEndAndLoadTheCurrentSlot) {
  window->KeepHistory(host);
  Trigger("Speed/Fast");
  QTest::keyClick(window->picture(), Qt::Key_PageDown, Qt::AltModifier);
  QTest::keyClick(window->picture(), Qt::Key_PageDown, Qt::AltModifier);
  EXPECT_EQ(menus()->current(), 3);
  host.AtFrame(5, [this] {
    QTest::keyClick(window->picture(), Qt::Key_Q, Qt::AltModifier);
    host.AtFrame(10, [this] { m.cpu.running = 0; });
  });
  m.cpu.running = 1;
  RunLoop(m);
  ASSERT_TRUE(IsRegularFile(SlotFile(3, ".kvstate")));
  ASSERT_EQ(window->timeline().Seek(m, 5), "");
  const std::vector<uint8_t> atFive = State();
  ASSERT_EQ(window->timeline().Seek(m, 10), "");
  QTest::keyClick(window->picture(), Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(State(), atFive);
  QTest::keyClick(window->picture(), Qt::Key_U, Qt::AltModifier);
  EXPECT_NE(State(), atFive) << "Alt+U undoes the load";
  EXPECT_EQ(m.keyboard.matrix, (std::array<uint8_t, 16>{})) << "no key reached the machine";
}

}  // namespace
