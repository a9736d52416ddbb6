#include <gtest/gtest.h>

#include "core/machine.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"

namespace {

TEST(MemoryMap, AddressWrapsInPlace) {
  Machine m;
  m.mem.image[0x18000] = 0x11;  // SYS at page 0 after power-on
  m.mem.image[0x14000 + 0x3FFF] = 0x22;  // last CART byte at 0xFFFF
  int a = 0x10000;
  EXPECT_EQ(MemRead(m, a), 0x11);
  EXPECT_EQ(a, 0);
  a = -1;
  EXPECT_EQ(MemRead(m, a), 0x22);
  EXPECT_EQ(a, 0xFFFF);
  a = 0x10000;
  MemWrite(m, a, 0x33);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(m.mem.image[0x18000], 0x33);  // writes reach ROM too
}

struct MapCase {
  int p2, p3, p15, p24;
  int address;
  int offset;  // image offset reached
};

// Every source of every page, including the corners of each region.
const MapCase kMapCases[] = {
    {0x00, 0, 0, 0, 0x0000, 0x18000}, {0x00, 0, 0, 0, 0x2000, 0x1A000}, {0x00, 0, 0, 0, 0x3FFF, 0x1BFFF},
    {0x08, 0, 0, 0, 0x0123, 0x14123}, {0x10, 0, 0, 0, 0x0123, 0x00123}, {0x18, 0, 0, 0, 0x0123, 0x0C123},
    {0x00, 0, 0, 0, 0x4000, 0x04000},                                      // U1
    {0x04, 0, 0, 0, 0x4000, 0x10000}, {0x04, 0, 1, 0, 0x4000, 0x20000},     // video banks in page 1
    {0x04, 0, 2, 0, 0x7FFF, 0x27FFF}, {0x04, 0, 3, 0, 0x4001, 0x28001},
    {0x00, 0, 0, 0, 0x8000, 0x10000}, {0x00, 0, 0x04, 0, 0x8000, 0x20000},  // video banks in page 2
    {0x00, 0, 0x08, 0, 0x8000, 0x24000}, {0x00, 0, 0x0C, 0, 0xBFFF, 0x2BFFF},
    {0x20, 0, 0x0C, 0, 0x8000, 0x08000},                                   // U2
    {0x00, 0, 0, 0, 0xC000, 0x14000}, {0x40, 0, 0, 0, 0xC000, 0x18000}, {0x80, 0, 0, 0, 0xC000, 0x0C000},
    {0xC0, 0, 0, 0x00, 0xC000, 0x38000}, {0xC0, 0, 0, 0x10, 0xC000, 0x39000},
    {0xC0, 0, 0, 0x20, 0xC000, 0x3A000}, {0xC0, 0, 0, 0x30, 0xCFFF, 0x3BFFF},
    {0xC0, 0, 0, 0x20, 0xD000, 0x34000}, {0xC0, 0, 0, 0, 0xE000, 0x1E000}, {0xC0, 0, 0, 0, 0xFFFF, 0x1FFFF},
    {0xC0, 0x40, 0, 0, 0xC000, 0x2E000}, {0xC0, 0x80, 0, 0, 0xD000, 0x31000},
    {0xC0, 0xC0, 0, 0, 0xDFFF, 0x33FFF}, {0xC0, 0xC0, 0, 0, 0xE000, 0x1E000},
    // bits that play no part: port 2 bits 0-1, port 15 bits 4-5
    {0x13, 0, 0x30, 0, 0x0005, 0x00005}, {0x07, 0, 0x31, 0, 0x4000, 0x20000},
};

TEST(MemoryMap, EveryPageSourceReachesItsRegion) {
  for (const MapCase& c : kMapCases) {
    Machine m;
    PortOut(m, 2, c.p2);
    PortOut(m, 3, c.p3);
    PortOut(m, 15, c.p15);
    PortOut(m, 24, c.p24);
    SCOPED_TRACE(testing::Message() << std::hex << "P2=" << c.p2 << " P3=" << c.p3 << " P15=" << c.p15
                                    << " P24=" << c.p24 << " address " << c.address);
    m.mem.image[c.offset] = 0xA5;
    EXPECT_EQ(MemPeek(m, c.address), 0xA5);
    MemPoke(m, c.address, 0x5A);
    EXPECT_EQ(m.mem.image[c.offset], 0x5A);
    EXPECT_EQ(&MemCell(m, c.address), &m.mem.image[c.offset]);
  }
}

TEST(MemoryMap, ExpansionMemoryOnlyWithItsCartridge) {
  Machine m;
  m.mem.cartridge = "mex4mb.crt";
  RefreshPageMap(m);
  PortOut(m, 160, 5);
  MemPoke(m, 0xC123, 0x77);
  EXPECT_EQ(m.mem.expansion[0x0123 * 256 + 5], 0x77);
  PortOut(m, 2, 0x08);  // page 0 as CART shows the expansion bank too
  EXPECT_EQ(MemPeek(m, 0x0123), 0x77);
  PortOut(m, 160, 6);
  EXPECT_EQ(MemPeek(m, 0x0123), 0x00);

  m.mem.cartridge = "other.crt";
  RefreshPageMap(m);
  PortOut(m, 2, 0x00);
  MemPoke(m, 0xC123, 0x66);
  EXPECT_EQ(m.mem.image[0x14123], 0x66);
}

// The page table is a cache of the ports: each writer of a steering element
// must take effect on the very next access.
TEST(MemoryMap, EveryWriterOfASteeringElementRemapsAtOnce) {
  struct Steer {
    int element, value, address, offset;
  };
  const Steer steers[] = {{2, 0x10, 0x0000, 0x00000},
                          {3, 0x40, 0xC000, 0x2E000},
                          {15, 0x02, 0x4000, 0x24000},
                          {24, 0x30, 0xC000, 0x3B000},
                          {160, 0x09, 0xC000, -1}};
  using Writer = void (*)(Machine&, int, uint8_t);
  const Writer writers[] = {[](Machine& m, int n, uint8_t v) { PortOut(m, static_cast<uint8_t>(n), v); },
                            [](Machine& m, int n, uint8_t v) { SetPortElement(m, n, v); }};
  for (Writer write : writers) {
    for (const Steer& s : steers) {
      Machine m;
      m.mem.cartridge = "mex4mb.crt";
      // the other elements chosen so that this one decides the address
      SetPortElement(m, 2, s.element == 2 ? 0x00 : s.element == 15 ? 0x04 : s.element == 160 ? 0x00 : 0xC0);
      RefreshPageMap(m);
      MemPeek(m, s.address);  // use the old map once
      write(m, s.element, static_cast<uint8_t>(s.value));
      SCOPED_TRACE(testing::Message() << "element " << s.element);
      MemPoke(m, s.address, 0xC3);
      if (s.offset >= 0)
        EXPECT_EQ(m.mem.image[s.offset], 0xC3);
      else
        EXPECT_EQ(m.mem.expansion[(s.address - 0xC000) * 256 + s.value], 0xC3);
    }
  }
}

TEST(MemoryMap, ResetRestoresThePowerOnMap) {
  Machine m;
  m.options.noRom = true;
  PortOut(m, 2, 0xB0);
  HardwareReset(m);
  m.mem.image[0x18000] = 0x42;
  EXPECT_EQ(MemPeek(m, 0x0000), 0x42);  // SYS in page 0
  m.mem.image[0x10000] = 0x43;
  EXPECT_EQ(MemPeek(m, 0x8000), 0x43);  // video bank 0 in page 2
}

}  // namespace
