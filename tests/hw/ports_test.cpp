#include <gtest/gtest.h>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "media/tape.h"

namespace {

struct PrinterHost : HeadlessHost {
  std::vector<uint8_t> printed;
  void PrinterByte(uint8_t b) override { printed.push_back(b); }
};

// Which writes keep their value in the port array.
TEST(Ports, StoredAndUnstoredWrites) {
  struct Row {
    int first, last;
    bool stored;
  };
  const Row rows[] = {{0x00, 0x06, true},  {0x07, 0x07, false}, {0x08, 0x0B, true},  {0x0C, 0x0E, false},
                      {0x0F, 0x0F, true},  {0x10, 0x14, false}, {0x15, 0x1F, true},  {0x20, 0x20, false},
                      {0x21, 0x4F, true},  {0x50, 0x5F, false}, {0x60, 0x6F, true},  {0x78, 0xFD, true},
                      {0xFE, 0xFF, false}};
  for (const Row& r : rows) {
    for (int p = r.first; p <= r.last; ++p) {
      Machine m;
      if (p == 89) continue;  // the status register has bits of its own
      PortOut(m, static_cast<uint8_t>(p), 0x80);  // bit 7 set: no printer strobe on port 6
      EXPECT_EQ(m.ports[p], r.stored ? 0x80 : 0) << "port " << p;
    }
  }
  // CRTC select ports store, data ports do not
  for (int p = 0x70; p <= 0x77; ++p) {
    Machine m;
    PortOut(m, static_cast<uint8_t>(p), 0x05);
    EXPECT_EQ(m.ports[p], (p & 1) ? 0 : 5) << "port " << p;
  }
}

TEST(Ports, StatusRegisterBits) {
  Machine m;
  m.ports[89] = 0x00;
  PortOut(m, 7, 0x55);
  EXPECT_EQ(m.ports[7], 0);      // the acknowledge is not stored
  EXPECT_EQ(m.ports[89], 0x10);
  for (int p = 0x58; p <= 0x5F; ++p) {
    m.ports[89] = 0x00;
    PortOut(m, static_cast<uint8_t>(p), 0);
    EXPECT_EQ(m.ports[89], 1 << (p & 3)) << "port " << p;
  }
  m.ports[89] = 0x10;
  InsertTapeSamples(m, {200, 20});
  EXPECT_EQ(PortIn(m, 0x59), 0x10 | 0x80 | 0x40 | 0x20);  // printer ready, colour, tape high
  EXPECT_EQ(PortIn(m, 0x59), 0x10 | 0x80 | 0x40);         // the next sample is low
  m.options.screenBW = true;
  EXPECT_EQ(PortIn(m, 0x5D) & 0x40, 0);
}

TEST(Ports, KeyboardRowsReadInverted) {
  Machine m;
  m.keyboard.matrix[8] = 0x08;
  PortOut(m, 3, 0x08);
  EXPECT_EQ(PortIn(m, 0x58), 0xF7);
  PortOut(m, 3, 0x18);  // only the low four bits select the row
  EXPECT_EQ(PortIn(m, 0x5C), 0xF7);
  PortOut(m, 3, 0x07);
  EXPECT_EQ(PortIn(m, 0x58), 0xFF);
}

TEST(Ports, CrtcRegisters) {
  Machine m;
  PortOut(m, 0x70, 14);
  PortOut(m, 0x71, 0x12);
  EXPECT_EQ(m.crtc[14], 0x12);
  EXPECT_EQ(PortIn(m, 0x71), 0x12);
  EXPECT_EQ(PortIn(m, 0x70), 255);
  PortOut(m, 0x72, 5);
  PortOut(m, 0x73, 0x33);
  EXPECT_EQ(m.crtc[5], 0x33);
  EXPECT_EQ(PortIn(m, 0x71), 255);  // registers below 12 are write-only
  PortOut(m, 0x70, 0x14);           // register 20: writes are ignored
  auto before = m.crtc;
  PortOut(m, 0x71, 0x99);
  EXPECT_EQ(m.crtc, before);
  EXPECT_EQ(PortIn(m, 0x71), 255);
  PortOut(m, 0x70, 0x32);  // five bits kept: 0x12 = 18 reads the selected number itself
  EXPECT_EQ(PortIn(m, 0x71), 18);
}

TEST(Ports, ReadsOfFixedValues) {
  Machine m;
  EXPECT_EQ(PortIn(m, 0x5A), 0xF3);
  m.options.floppy = true;
  EXPECT_EQ(PortIn(m, 0x5E), 0xF2);
  for (int p : {0x00, 0x02, 0x06, 0x60, 0x80, 0xFE})
    EXPECT_EQ(PortIn(m, static_cast<uint8_t>(p)), 255) << "port " << p;
}

TEST(Ports, SoundCountdownReloadFromPitch) {
  struct Row {
    int p4, p5;
    int32_t reload;
  };
  const Row rows[] = {{0x00, 0x00, 65536}, {0xFF, 0x0F, 16}, {0x00, 0xF0, 65536}, {0x34, 0x12, 16 * (4096 - 0x234)}};
  for (const Row& r : rows) {
    Machine m;
    m.ports[4] = static_cast<uint8_t>(r.p4);
    m.ports[5] = static_cast<uint8_t>(r.p5);
    EXPECT_EQ(PortIn(m, 0x5B), 255);
    EXPECT_EQ(m.cpu.soundCountdown, r.reload);
    EXPECT_EQ(SoundReload(m), r.reload);
  }
}

TEST(Ports, PaletteWritesBeyondTheFourRegistersAreKeptApart) {
  Machine m;
  PortOut(m, 0x64, 0x55);
  EXPECT_EQ(m.ports[100], 0x55);
  EXPECT_EQ(m.ports[96], 0);
}

TEST(Ports, PrinterStrobeAndSoundSlots) {
  Machine m;
  PrinterHost host;
  m.host = &host;
  PortOut(m, 1, 'A');
  PortOut(m, 6, 0x80);  // no strobe
  EXPECT_TRUE(host.printed.empty());
  EXPECT_EQ(m.ports[89] & 0x80, 0x80);
  m.cpu.frameClock = 142 * 7 + 141;
  PortOut(m, 6, 0x7F);  // strobe low, amplitude 15
  EXPECT_EQ(host.printed, std::vector<uint8_t>{'A'});
  EXPECT_EQ(m.ports[89] & 0x80, 0);
  EXPECT_EQ(m.ports[6], 0x7F);
  EXPECT_EQ(m.sound.slotLevels[7], 46);
  EXPECT_TRUE(m.printer.soundPlaying);
  PortOut(m, 1, 10);  // a line feed lets the sound start again with the next line
  PortOut(m, 6, 0x00);
  EXPECT_FALSE(m.printer.soundPlaying);
  EXPECT_EQ(m.sound.slotLevels[7], 16);

  m.cpu.frameClock = 62500 + 2000;  // an overrun frame clamps to the last slot
  PortOut(m, 6, 0x84);
  EXPECT_EQ(m.sound.slotLevels[440], 18);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "hiba hang");
}

}  // namespace
