// The "HW Monitor" window shown offscreen, its fields read after the 20 ms
// timer's step, and its two interrupt boxes gating a running machine.

#include "ui/hw_monitor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include "core/host.h"
#include "core/machine.h"
#include "devices/devices.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "run/run_loop.h"
#include "ui/hw_monitor_rows.h"
#include "ui/ui_fixture.h"

namespace {

// Stops the machine at the end of its first frame.
class OneFrameHost : public HeadlessHost {
 public:
  Machine* m = nullptr;
  void Yield() override { m->cpu.running = 0; }
};

class HwMonitorTest : public ::testing::Test {
 protected:
  HwMonitorTest() : monitor((EnsureApplication(), m)) {
    m.host = &host;
    host.m = &m;
    SetPortElement(m, 2, 0xB0);  // RAM in all four pages
    monitor.show();
  }
  QString Text(const char* key) {
    QLabel* l = monitor.field(key);
    EXPECT_TRUE(l) << key;
    return l ? l->text() : QString();
  }
  // The field's background where no text is drawn.
  QColor Back(const char* key) { return monitor.field(key)->grab().toImage().pixelColor(2, 2); }
  void RunOneFrame() {
    const uint8_t idle[] = {0xF3, 0x18, 0xFE};  // DI; JR $
    for (int i = 0; i < 3; ++i) m.mem.image[static_cast<size_t>(i)] = idle[i];
    m.cpu.PC = 0;
    m.cpu.running = 1;
    RunLoop(m);
  }

  Machine m;
  OneFrameHost host;
  HwMonitor monitor;
};

TEST_F(HwMonitorTest, IntEnableGatesTheFrameInterrupt) {
  ASSERT_TRUE(monitor.intEnable()->isChecked());
  m.ports[kStatus] = 0xFF;
  RunOneFrame();
  EXPECT_EQ(m.ports[kStatus] & 0x10, 0);  // the frame's end pulled the line
  monitor.Tick();
  EXPECT_EQ(Back("INT/CU/SO"), kLit);

  monitor.intEnable()->setChecked(false);
  EXPECT_FALSE(m.options.crtIntEnable);
  m.ports[kStatus] = 0xFF;
  RunOneFrame();
  EXPECT_EQ(m.ports[kStatus] & 0x10, 0x10);
  monitor.Tick();
  EXPECT_EQ(Back("INT/CU/SO"), kUnlit);

  monitor.intEnabled()->setChecked(false);
  EXPECT_FALSE(m.options.soundIntEnabled);
  monitor.close();  // the window's settings start over
  EXPECT_TRUE(m.options.crtIntEnable);
  EXPECT_TRUE(m.options.soundIntEnabled);
}

TEST_F(HwMonitorTest, PageThreeOnTheIoMemoryShowsItsBytes) {
  SetPortElement(m, 2, 0xC0);
  const char text[] = "IOM!";
  for (int i = 0; i < 4; ++i) MemCell(m, 0xC000 + i) = static_cast<uint8_t>(text[i]);
  monitor.Tick();
  EXPECT_EQ(Back("Memory Bank/3/EXT"), kLit);
  for (const char* other : {"Memory Bank/3/CART", "Memory Bank/3/SYS", "Memory Bank/3/U3"})
    EXPECT_EQ(Back(other), kUnlit) << other;
  EXPECT_EQ(Text("Memory Bank/IO memory"), "IOM!");

  SetPortElement(m, 2, 0x80);  // left as it was once page 3 holds RAM
  monitor.Tick();
  EXPECT_EQ(Text("Memory Bank/IO memory"), "IOM!");
  EXPECT_EQ(Back("Memory Bank/3/U3"), kLit);
}

TEST_F(HwMonitorTest, SlotIdFollowsTheFloppyOption) {
  struct Case {
    bool floppy;
    const char* cards[4];
  };
  const Case cases[] = {{false, {"Empty", "RS232", "Empty", "Empty"}}, {true, {"Floppy", "RS232", "Empty", "Empty"}}};
  for (const Case& c : cases) {
    m.options.floppy = c.floppy;
    monitor.Tick();
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(Text(("Slot ID/" + std::to_string(s)).c_str()), c.cards[s]) << c.floppy << " slot " << s;
  }
}

TEST_F(HwMonitorTest, SoundFieldsAndPalette) {
  struct Case {
    int pitch;
    const char* hz;
  };
  for (const Case& c : {Case{4095, "195312"}, Case{0, "47"}, Case{2048, "95"}}) {
    m.ports[4] = static_cast<uint8_t>(c.pitch & 0xFF);
    m.ports[5] = static_cast<uint8_t>(c.pitch >> 8 | 0x30);
    monitor.Tick();
    EXPECT_EQ(Text("SOUND/Hz"), c.hz) << c.pitch;
    EXPECT_EQ(Text("SOUND/Pitch"), QString::number(c.pitch));
    EXPECT_EQ(Back("SOUND/Sound IT"), kLit);
  }
  m.ports[96] = 0x41;
  monitor.Tick();
  EXPECT_EQ(Text("CRT/Palette0"), "65");
  EXPECT_EQ(Back("CRT/Palette0"), QColor(0, 0, 254));

  m.ports[0] = 0x02;  // B alone
  m.ports[6] = 0x01;
  m.crtc[8] = 1;
  m.crtc[10] = 0x60;
  monitor.Tick();
  EXPECT_EQ(Text("CRT/Border"), "1");
  EXPECT_EQ(Text("CRT/Mode"), "4");
  EXPECT_EQ(Back("CRT/R8"), kLit);
  EXPECT_NE(Back("CRT/R10"), kLit);
  EXPECT_EQ(Text("CRT/R10"), "60");
}

// Every field the monitor shows from a device names a field that the
// device's view really has: a name that drifted from the device is a
// failure here, not a box that silently stays blank.
TEST_F(HwMonitorTest, EveryFieldItNamesIsAFieldOfItsDevicesView) {
  int named = 0;
  for (const MonitorRow& r : MonitorRows()) {
    if (!r.device) {
      EXPECT_TRUE(r.peek) << r.key.toStdString() << " names no field and reads nothing";
      continue;
    }
    const Device* d = FindDevice(r.device);
    ASSERT_NE(d, nullptr) << r.key.toStdString() << ": no device " << r.device;
    EXPECT_NE(d->view(m).Find(r.field), nullptr) << r.key.toStdString() << ": " << r.device << " has no " << r.field;
    EXPECT_TRUE(r.show) << r.key.toStdString();
    ++named;
  }
  EXPECT_GT(named, 0);
}

// The refresh reads the machine through the views and peeks only: the
// machine's state is the same before and after a tick.
TEST_F(HwMonitorTest, ATickLeavesTheMachineAsItWas) {
  m.floppy.diskA.assign(kDiskSize, 0x5A);
  m.floppy.selected = 0;
  m.floppy.driveSector[0] = 1;
  m.uart.in = "ab";
  m.options.floppy = true;
  SetPortElement(m, 2, 0xC0);
  const std::vector<uint8_t> before = SaveDeviceStates(m);
  monitor.Tick();
  monitor.Tick();
  EXPECT_EQ(SaveDeviceStates(m), before);
}

TEST_F(HwMonitorTest, LogIsClearedAtTheTickAfterItsHundredAndFirstLineAlsoHidden) {
  monitor.hide();
  ASSERT_EQ(monitor.log()->count(), 1);
  EXPECT_EQ(monitor.log()->item(0)->text(), kFdcLogHeader);
  for (int i = 0; i < 99; ++i) monitor.AddLogLine("Read Status REG: 80");
  monitor.Tick();
  EXPECT_EQ(monitor.log()->count(), 100);
  monitor.AddLogLine("Read Status REG: 80");  // the 101st line
  monitor.Tick();
  EXPECT_EQ(monitor.log()->count(), 0);
}

TEST_F(HwMonitorTest, TheFloppyFramesShowTheControllerView) {
  m.floppy.selected = kNoDrive;
  monitor.Tick();
  EXPECT_EQ(Text("FDD/Status"), "0");
  EXPECT_EQ(Text("Disk info/Heads"), "0");
  for (const char* drive : {"FDD/A", "FDD/B", "FDD/C", "FDD/D"}) EXPECT_EQ(Back(drive), kUnlit);
  m.floppy.selected = 1;
  monitor.Tick();
  EXPECT_EQ(Back("FDD/B"), kLit);
  EXPECT_EQ(Back("FDD/A"), kUnlit);
  EXPECT_EQ(monitor.windowTitle(), "HW Monitor");
  EXPECT_EQ(monitor.size(), QSize(610, 579));
}

}  // namespace
