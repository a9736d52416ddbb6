/*
 * Checks what a cartridge file does to memory, in two stages. The first test hands bytes straight
 * to ApplyCartridge and looks at the CART area and the expansion. The others put files in a
 * temporary folder and go through LoadCRT and UnloadCRT, which also reset the machine, then read
 * back memory and the messages told to the host. Marker values are stored beforehand, so memory
 * that was cleared can be told from memory left alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "media/cartridge.h"
#include "support/flat_machine.h"
#include "support/temp_dir.h"
#include "session/disk_files.h"
#include "session/commands.h"

namespace fs = std::filesystem;

namespace {

// Byte i holds first + i modulo 256, so content gives away its offset: with first = 1, offset 100
// holds 101 and offset 0x3FFF holds 0x4000 & 0xFF = 0.
std::vector<uint8_t> Counting(size_t n, int first) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

TEST(ApplyCartridge, RegionsByNameAndLength) {
  struct Case {
    const char* why;
    const char* name;
    size_t size;        // of the file; SIZE_MAX: no cartridge
    int cart100, cartLast;  // CART bytes 100 and 0x3FFF afterwards (stale bytes were 0xEE)
    int bank1offset0;   // expansion bank 1, offset 0 (file byte 1 for the 4 MB file)
  };
  const Case cases[] = {
      {"a short cartridge fills the start, the rest is zero", "game.crt", 100, 0, 0, 0},
      {"a long one is cut at 16 KB", "game.crt", 20000, 101, (1 + 0x3FFF) & 0xFF, 0},
      {"another letter case is an ordinary cartridge", "MEX4MB.CRT", 16384, 101, (1 + 0x3FFF) & 0xFF, 0},
      {"the expansion leaves CART alone", "mex4mb.crt", kExpansionSize, 0xEE, 0xEE, 2},
      {"a short expansion file leaves the rest zero", "mex4mb.crt", 1, 0xEE, 0xEE, 0},
      {"no cartridge: CART reads zero", "", SIZE_MAX, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FlatMachine fm;
    Machine& m = fm.m;
    UseDiskFiles(m);
    // Both areas start stale because each case must settle both: an ordinary cartridge has to
    // leave zeros in the expansion, and the expansion file has to leave 0xEE in CART.
    std::fill_n(m.mem.image.begin() + kCart, kCartSize, 0xEE);
    std::fill(m.mem.expansion.begin(), m.mem.expansion.end(), 0xEE);
    m.mem.cartridge = c.name;
    const std::vector<uint8_t> file = c.size == SIZE_MAX ? std::vector<uint8_t>() : Counting(c.size, 1);
    ApplyCartridge(m, c.size == SIZE_MAX ? nullptr : &file);
    EXPECT_EQ(m.mem.image[kCart + 100], c.cart100) << c.why;
    EXPECT_EQ(m.mem.image[kCart + 0x3FFF], c.cartLast) << c.why;
    // Banks are interleaved: bank b at offset o lies at o * 256 + b, so bank 1, offset 0 is file
    // byte 1, which holds 2.
    EXPECT_EQ(m.mem.expansion[0 * 256 + 1], c.bank1offset0) << c.why;
    EXPECT_EQ(m.mem.expansion.back(), c.size == kExpansionSize ? (kExpansionSize & 0xFF) : 0) << c.why;
    EXPECT_EQ(m.mem.image[kCart + 0x4000], 0) << c.why;  // SYS untouched
  }
}

class Cartridges : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    m.dir = dir.str();
    m.options.noRom = true;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TempDir dir{"kv_cart"};
  FlatMachine fm;
  Machine& m = fm.m;
  // Exists for its side effect: the comma expression calls UseDiskFiles while the fixture is
  // built. Members initialise in declaration order, so it must stay below fm and m.
  bool onDisk = (UseDiskFiles(m), true);
};

TEST_F(Cartridges, LoadCrtResetsWithTheCartridgeAndKeepsRam) {
  Write("game.crt", Counting(100, 1));
  m.mem.image[0x0100] = 0x77;
  // LoadCRT leaves this marker and UnloadCRT overwrites it with 0xFF, which tells the two kinds of
  // reset apart.
  m.mem.image[kResetFlagByte] = 0x5A;
  LoadCRT(m, "game.crt");
  EXPECT_EQ(m.mem.cartridge, "game.crt");
  EXPECT_EQ(MemPeek(m, 0xC000), 1);  // page 3 shows the cartridge after the reset
  EXPECT_EQ(m.mem.image[0x0100], 0x77);
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0x5A);  // Load CRT does not write it
  EXPECT_TRUE(fm.host.messages.empty());

  UnloadCRT(m);
  EXPECT_EQ(m.mem.cartridge, "");
  EXPECT_EQ(MemPeek(m, 0xC000), 0);
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0xFF);  // Unload performs Reset2
}

TEST_F(Cartridges, AnEmptySelectionResetsWithoutACartridge) {
  Write("game.crt", Counting(100, 1));
  LoadCRT(m, "game.crt");
  m.mem.image[kResetFlagByte] = 0x5A;
  LoadCRT(m, "");
  EXPECT_EQ(m.mem.image[kCart], 0);
  EXPECT_EQ(m.mem.image[kResetFlagByte], 0x5A);
  EXPECT_TRUE(fm.host.messages.empty());
}

TEST_F(Cartridges, AnUnreadableCartridgeIsToldAndTheResetGoesOnWithoutIt) {
  mkfifo((dir / "pipe.crt").c_str(), 0600);  // never read: it would block
  fs::create_directory(dir / "folder.crt");
  // This test does not write mex4mb.crt, so the special name must fail like any other missing
  // file.
  for (const char* name : {"missing.crt", "pipe.crt", "folder.crt", "mex4mb.crt"}) {
    // Each round starts with a working cartridge whose first byte is 5, so the zero in CART
    // afterwards shows that the failed load also removed the old one.
    Write("good.crt", Counting(10, 5));
    LoadCRT(m, "good.crt");
    // A PC away from 0 makes the reset visible.
    m.cpu.PC = 0x1234;
    fm.host.messages.clear();
    LoadCRT(m, name);
    ASSERT_EQ(fm.host.messages.size(), 1u) << name;
    EXPECT_EQ(fm.host.messages[0].text, std::string("CRT Rom File error: ") + name);
    EXPECT_EQ(fm.host.messages[0].title, "Error");
    EXPECT_FALSE(m.fatal) << name;
    EXPECT_EQ(m.mem.cartridge, "") << name;
    EXPECT_EQ(m.cpu.PC, 0) << name;
    EXPECT_EQ(m.ports[kStatus], 0xFF) << name;  // the reset ran to its end
    EXPECT_EQ(m.mem.image[kCart], 0) << name;
  }
}

TEST_F(Cartridges, TheExpansionPagesInByPort160) {
  std::vector<uint8_t> mex(kExpansionSize, 0);
  mex[0 * 256 + 5] = 0x51;      // bank 5, offset 0
  mex[0x3FFF * 256 + 7] = 0x57; // bank 7, offset 3FFF
  Write("mex4mb.crt", mex);
  m.mem.image[kCart] = 0x77;
  LoadCRT(m, "mex4mb.crt");
  ASSERT_TRUE(fm.host.messages.empty());
  EXPECT_EQ(m.mem.image[kCart], 0x77);
  // Port 160 picks the bank shown in page 3, so 0xC000 reads offset 0 and 0xFFFF reads offset
  // 0x3FFF of it, with no further reset.
  SetPortElement(m, 160, 5);
  EXPECT_EQ(MemPeek(m, 0xC000), 0x51);
  SetPortElement(m, 160, 7);
  EXPECT_EQ(MemPeek(m, 0xFFFF), 0x57);
}

}  // namespace
