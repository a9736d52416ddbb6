// The device table held against the machine: a port no row names is plain
// storage, a peek reads what a read would and changes nothing, a view shows
// its device and changes nothing, and the hardware reset touches exactly the
// devices whose row has a reset.

#include "devices/devices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "keyboard/keyboard.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "support/flat_machine.h"

namespace {

using Sections = std::map<std::string, std::vector<uint8_t>>;

Sections Split(const Machine& m) {
  Sections out;
  for (const Device& d : Devices()) {
    StateWriter w;
    d.save(m, w);
    out[d.name] = std::move(w.bytes);
  }
  return out;
}

// A machine whose devices all hold something a read or a reset could change.
struct BusyMachine : FlatMachine {
  BusyMachine() {
    m.options.noRom = true;
    InsertTapeSamples(m, {200, 10, 200, 200});
    m.uart.in = "xyz";
    m.floppy.diskA.assign(kDiskSize, 0);
    m.floppy.diskA[0] = 0x3C;
    m.floppy.selected = 0;
    m.floppy.driveSector[0] = 1;
    m.floppy.counter = 0;
    PortOut(m, 0x70, 14);
    PortOut(m, 0x71, 0x21);
    PortOut(m, 3, 0x02);
    KeyDown(m, 'W');
    PortOut(m, 4, 0x40);
    PortOut(m, 5, 0x12);
    SaaWrite(m, 0xFF, 0x08);
    SaaWrite(m, 0xFE, 0x55);
    m.video.border.fill(0x123456);
    m.cpu.A = 0x77;
    m.cpu.soundCountdown = 1234;
  }
};

TEST(DeviceTable, APortNoRowNamesIsPlainStorage) {
  for (int port = 0; port < 256; ++port) {
    const auto p = static_cast<uint8_t>(port);
    if (!PortOwner(p, true)) {
      BusyMachine b;
      const Sections before = Split(b.m);
      EXPECT_EQ(PortIn(b.m, p), 255) << "IN " << port;
      EXPECT_EQ(Split(b.m), before) << "IN " << port << " changed the machine";
    }
    if (!PortOwner(p, false)) {
      BusyMachine b;
      Sections before = Split(b.m);
      PortOut(b.m, p, 0xA7);
      EXPECT_EQ(b.m.ports[p], 0xA7) << "OUT " << port;
      Sections after = Split(b.m);
      after.erase("ports"), before.erase("ports");
      EXPECT_EQ(after, before) << "OUT " << port << " reached a device that has no row for it";
    }
  }
}

TEST(DeviceTable, APeekReadsWhatAReadWouldAndChangesNothing) {
  for (int port = 0; port < 256; ++port) {
    const auto p = static_cast<uint8_t>(port);
    BusyMachine b;
    const Sections before = Split(b.m);
    const uint8_t peeked = PortPeek(b.m, p);
    EXPECT_EQ(Split(b.m), before) << "peeking " << port << " changed the machine";
    if (port == 0x5B || port == 0x5F) continue;  // the read reloads the countdown and reads 255
    EXPECT_EQ(PortIn(b.m, p), peeked) << "port " << port;
  }
  // The reads that step something step it: the next peek sees the next value.
  BusyMachine b;
  EXPECT_EQ(PortPeek(b.m, 0x20), 'x');
  EXPECT_EQ(PortIn(b.m, 0x20), 'x');
  EXPECT_EQ(PortPeek(b.m, 0x20), 'y');
  EXPECT_EQ(PortPeek(b.m, 0x59) & 0x20, 0x20);  // sample 200: high
  PortIn(b.m, 0x59);
  EXPECT_EQ(PortPeek(b.m, 0x59) & 0x20, 0);  // sample 10: low
  EXPECT_EQ(PortPeek(b.m, 0x13), 0x3C);
  // Memory the same way: a peek through the map reads what the processor would.
  const Machine& view = b.m;
  b.m.mem.image[0x1234] = 0x99;
  EXPECT_EQ(MemInspect(view, 0x1234), 0x99);
}

// Every device has a view; looking at all of them, over and over, leaves
// every device's state as it was and tells the host nothing (a floppy view
// that read the data register would step the transfer and log a line).
TEST(DeviceTable, AViewChangesNothing) {
  class CountingHost : public HeadlessHost {
   public:
    int lines = 0;
    void FloppyLog(const std::string&) override { ++lines; }
  };
  BusyMachine b;
  CountingHost host;
  b.m.host = &host;
  SetPortElement(b.m, 2, 0xC0);  // page 3 on the IO memory, which the memory view reads
  const Sections before = Split(b.m);
  const std::vector<uint8_t> bytes = SaveDeviceStates(b.m);
  for (int pass = 0; pass < 2; ++pass)
    for (const Device& d : Devices()) {
      ASSERT_TRUE(d.view) << d.name << " has no view";
      EXPECT_FALSE(d.view(b.m).fields().empty()) << d.name;
      EXPECT_EQ(Split(b.m), before) << "the view of " << d.name << " changed the machine";
    }
  EXPECT_EQ(SaveDeviceStates(b.m), bytes);
  EXPECT_EQ(host.lines, 0);
  EXPECT_TRUE(host.messages.empty());
}

// A view names each field once, so a lookup by name cannot find a namesake
// first; and the lookup through the table finds what the device's view holds.
TEST(DeviceTable, AViewNamesEachFieldOnceAndTheTableFindsIt) {
  BusyMachine b;
  MachineViews views(b.m);
  for (const Device& d : Devices()) {
    const DeviceView v = d.view(b.m);
    std::map<std::string, int> seen;
    for (const ViewField& f : v.fields()) {
      EXPECT_EQ(++seen[f.name], 1) << d.name << " names " << f.name << " twice";
      const ViewField* found = views.Find(d.name, f.name);
      ASSERT_NE(found, nullptr) << d.name << "/" << f.name;
      EXPECT_EQ(found->number, f.number) << d.name << "/" << f.name;
      EXPECT_EQ(found->text, f.text) << d.name << "/" << f.name;
    }
  }
  EXPECT_EQ(views.Find("floppy", "no such field"), nullptr);
  EXPECT_EQ(views.Find("no such device", "status"), nullptr);
}

// The fields a busy machine shows, each held to the member it names.
TEST(DeviceTable, AViewShowsItsDevicesMembers) {
  BusyMachine b;
  struct Case {
    const char* device;
    const char* field;
    int64_t number;
  };
  const Case cases[] = {
      {"cpu", "A", 0x77},          {"cpu", "soundCountdown", 1234},
      {"video", "crtc[14]", 0x21}, {"video", "crtc[18]", 14},
      {"memory", "page0", 2},      {"memory", "page1", 0},
      {"memory", "page2", 1},      {"memory", "page3", 2},
      {"tone", "pitch", 0x240},    {"tone", "control", 0x12},
      {"tone", "outEnable", 1},    {"tone", "interrupt", 0},
      {"saa1099", "latch", 0x08},  {"saa1099", "freq[0]", 0x55},
      {"floppy", "selected", 0},   {"floppy", "driveSector[0]", 1},
      {"ports", "ports[3]", 0x02}, {"uart", "inChanges", b.m.uart.inChanges},
  };
  MachineViews views(b.m);
  for (const Case& c : cases) {
    const ViewField* f = views.Find(c.device, c.field);
    ASSERT_NE(f, nullptr) << c.device << "/" << c.field;
    EXPECT_EQ(f->number, c.number) << c.device << "/" << c.field;
  }
  EXPECT_EQ(views.Find("uart", "in")->text, "xyz");
  EXPECT_NE(views.Find("keyboard", "matrix[0]"), nullptr);
}

// Only the devices with a reset change at the hardware reset (the SAA1099,
// the tone generator's image, the tape, the UART and the video registers
// are left as they were), and the ones with a reset do change.
TEST(DeviceTable, TheHardwareResetTouchesTheRowsThatHaveAResetAndNoOthers) {
  BusyMachine b;
  b.m.mem.image[kSys] = 0x11;         // the ROM set (zeros without ROM files) replaces it
  b.m.mem.cartridge = kMexCartridge;  // no file source holds it: unplugged, the expansion zeroed
  b.m.mem.expansion[5] = 0x22;
  const Sections before = Split(b.m);
  HardwareReset(b.m);
  const Sections after = Split(b.m);
  for (const Device& d : Devices()) {
    if (d.reset && std::string(d.name) != "floppy") {  // "Floppy" is off: its reset does nothing
      EXPECT_NE(after.at(d.name), before.at(d.name)) << d.name << " has a reset that changed nothing";
    } else if (!d.reset) {
      EXPECT_EQ(after.at(d.name), before.at(d.name)) << d.name << " has no reset but changed";
    }
  }
  EXPECT_EQ(b.m.ports[kStatus], 0xFF);
}

}  // namespace
