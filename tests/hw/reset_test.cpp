/*
 * Checks what a hardware reset loads, clears and keeps, using ROM and cartridge files that each
 * test writes into its own temporary folder. The files hold counting bytes, so a byte found in the
 * machine's memory image tells which file it came from and at what offset. The fixture points the
 * machine at that folder and at a host that collects messages, which lets a test read the error a
 * failed load reports. Tests write their files first, then call the reset, then look at the image
 * directly or through the page map.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "support/temp_dir.h"
#include "session/disk_files.h"
#include "session/commands.h"

namespace fs = std::filesystem;

namespace {

class Reset : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    m.dir = dir.str();
    m.host = &host;
    UseDiskFiles(m);
  }

  // A file of `size` bytes counting up from `first`.
  void Write(const std::string& name, size_t size, int first) {
    // Byte i is (first + i) & 0xFF, so the pattern repeats every 256 bytes: a file started at 0x70
    // has 0x71 at offset 1.
    std::ofstream f(dir / name, std::ios::binary);
    for (size_t i = 0; i < size; ++i) f.put(static_cast<char>((first + i) & 0xFF));
  }
  // The complete 1.2 system set. Each file starts with a different value, so the first byte of a
  // region shows which file landed there. hbf.rom is left out on purpose of the tests that need it
  // missing.
  void WriteRoms12() {
    Write("TVC12_D4.rom", 8192, 0x10);
    Write("TVC12_D3.rom", 8192, 0x20);
    Write("TVC12_D7.rom", 8192, 0x30);
  }

  TempDir dir{"kv_reset"};
  Machine m;
  HeadlessHost host;
};

// The two sets use their files differently: D4 fills kSys in the 1.2 set but kSys2 in the 2.2 set,
// where D6 takes kSys. Both sets are on disk, so only the option decides.
TEST_F(Reset, LoadsTheSelectedRomSet) {
  WriteRoms12();
  Write("TVC22_D6.rom", 8192, 0x60);
  Write("TVC22_D4.rom", 8192, 0x40);
  Write("TVC22_D7.rom", 8192, 0x70);
  HardwareReset(m);
  ASSERT_FALSE(m.fatal);
  EXPECT_EQ(m.mem.image[kSys], 0x10);
  EXPECT_EQ(m.mem.image[kSys2], 0x20);
  EXPECT_EQ(m.mem.image[kExt], 0x30);
  EXPECT_EQ(MemPeek(m, 0x0000), 0x10);
  m.options.basic22 = true;
  HardwareReset(m);
  EXPECT_EQ(m.mem.image[kSys], 0x60);
  EXPECT_EQ(m.mem.image[kSys2], 0x40);
  EXPECT_EQ(m.mem.image[kExt + 1], 0x71);
}

// A region is always 8192 bytes whatever the file's length. The 100-byte file counts from 1, so
// its last byte, at offset 99, is 100, and offset 100 must be zero instead of the stale 0xEE. An
// empty file is accepted too and gives a zeroed region.
TEST_F(Reset, ShortFilesLeaveZerosAndLongFilesAreCut) {
  Write("TVC12_D4.rom", 100, 1);
  Write("TVC12_D3.rom", 9000, 0);
  Write("TVC12_D7.rom", 0, 0);
  m.mem.image[kSys + 100] = 0xEE;  // stale bytes from an earlier set
  m.mem.image[kExt] = 0xEE;
  HardwareReset(m);
  ASSERT_FALSE(m.fatal);
  EXPECT_EQ(m.mem.image[kSys + 99], 100);
  EXPECT_EQ(m.mem.image[kSys + 100], 0);
  EXPECT_EQ(m.mem.image[kSys2 + 8191], 8191 & 0xFF);
  EXPECT_EQ(m.mem.image[0x1C000], 0);  // byte 8192 of the long file went nowhere
  EXPECT_EQ(m.mem.image[kExt], 0);
}

// D3 and D7 are both absent, yet exactly one message is expected: loading ends at the first file
// that fails.
TEST_F(Reset, MissingRomNamesTheFileAndStops) {
  Write("TVC12_D4.rom", 8192, 0);
  m.cpu.running = 1;
  HardwareReset(m);
  EXPECT_TRUE(m.fatal);
  EXPECT_EQ(m.cpu.running, 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Rom File error: TVC12_D3.rom");
  EXPECT_EQ(host.messages[0].title, "Error");
  EXPECT_EQ(host.messages[0].icon, Icon::Critical);
}

// The question a menu option asks before its reset: which file of the
// chosen set cannot be read, without touching the machine.
TEST_F(Reset, MissingRomFileNamesTheFirstUnreadableFile) {
  WriteRoms12();
  Write("TVC22_D6.rom", 8192, 0x60);
  Write("TVC22_D7.rom", 10, 0x70);  // short is fine
  struct Case {
    bool basic22, floppy, noRom;
    const char* missing;  // nullptr: all there
  };
  // The 2.2 set lacks only D4, and hbf.rom is never written. With all three options on, D4 is
  // skipped and hbf.rom is the one named.
  const Case cases[] = {
      {false, false, false, nullptr},
      {true, false, false, "Rom File error: TVC22_D4.rom"},
      {false, true, false, "Rom File error: hbf.rom"},
      {true, true, true, "Rom File error: hbf.rom"},  // --no-rom skips only the system set
      {true, false, true, nullptr},
  };
  for (const Case& c : cases) {
    m.options.basic22 = c.basic22;
    m.options.floppy = c.floppy;
    m.options.noRom = c.noRom;
    // A marker that must survive the call, since the query may not load anything into the image.
    m.mem.image[kSys] = 0xEE;
    const auto missing = MissingRomFile(m);
    EXPECT_EQ(missing.value_or(""), c.missing ? c.missing : "") << c.basic22 << c.floppy << c.noRom;
    EXPECT_EQ(m.mem.image[kSys], 0xEE);
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(m.fatal);
}

TEST_F(Reset, FloppyRomAndItsFailure) {
  WriteRoms12();
  m.options.floppy = true;
  HardwareReset(m);
  EXPECT_TRUE(m.fatal);
  EXPECT_EQ(host.messages.at(0).text, "Rom File error: hbf.rom");
  // Cleared by hand so that the check after the second reset speaks of that reset alone.
  m.fatal = false;
  Write("hbf.rom", 16384, 0x80);
  HardwareReset(m);
  EXPECT_FALSE(m.fatal);
  EXPECT_EQ(m.mem.image[kHbf + 0x3FFF], (0x80 + 0x3FFF) & 0xFF);
}

TEST_F(Reset, ProcessorPortsAndKeyboardStartAfresh) {
  WriteRoms12();
  m.cpu.A = 1; m.cpu.alt.B = 2; m.cpu.IX = 3; m.cpu.PC = 0x1234; m.cpu.IM = 1; m.cpu.IFF1 = 1;
  m.cpu.R = 9; m.cpu.instructions = 77; m.cpu.frameClock = 500; m.cpu.prefix = Prefix::DD;
  m.cpu.resetRequest = 1; m.cpu.intRequest = 1; m.cpu.nmiRequest = 1;
  m.cpu.cycleTotal = 625000; m.cpu.soundCountdown = 123;
  m.ports[2] = 0xB0; m.ports[89] = 0; m.keyboard.matrix[4] = 0x40;
  m.mem.image[0x0100] = 0x99;  // RAM survives
  HardwareReset(m);
  EXPECT_EQ(m.cpu.A, 0xFF);
  EXPECT_EQ(m.cpu.alt.B, 0xFF);
  EXPECT_EQ(FlagsByte(m.cpu), 0xFF);
  EXPECT_EQ(AltFlagsByte(m.cpu), 0xFF);
  EXPECT_EQ(m.cpu.IX, 0xFFFF);
  EXPECT_EQ(m.cpu.PC, 0);
  EXPECT_EQ(m.cpu.IM, 0);
  EXPECT_EQ(m.cpu.IFF1, 0);
  EXPECT_EQ(m.cpu.R, 0);
  EXPECT_EQ(m.cpu.instructions, 0);
  EXPECT_EQ(m.cpu.frameClock, 0);
  EXPECT_EQ(m.cpu.prefix, Prefix::None);
  EXPECT_EQ(m.cpu.resetRequest, 0);
  // kept: the cycle total, the INT and NMI requests, the sound countdown
  EXPECT_EQ(m.cpu.cycleTotal, 625000u);
  EXPECT_EQ(m.cpu.intRequest, 1);
  EXPECT_EQ(m.cpu.nmiRequest, 1);
  EXPECT_EQ(m.cpu.soundCountdown, 123);
  EXPECT_EQ(m.ports[2], 0);
  EXPECT_EQ(m.ports[89], 0xFF);
  // The mask keeps the low five bits; the upper three come from the printer, colour and tape
  // inputs, not from the stored value.
  EXPECT_EQ(PortIn(m, 0x59) & 0x1F, 0x1F);
  EXPECT_EQ(m.keyboard.matrix[4], 0);
  EXPECT_EQ(m.mem.image[0x0100], 0x99);
}

// The commands differ at 0x0B22, left 0x00 by one and 0xFF by the other. The neighbour at 0x0B21
// holds a marker to show that the write is one byte wide.
TEST_F(Reset, ResetAndReset2DifferInOneRamByte) {
  WriteRoms12();
  m.mem.image[0x0B21] = 0x44;
  ResetCommand(m);
  EXPECT_EQ(m.mem.image[0x0B22], 0x00);
  Reset2Command(m);
  EXPECT_EQ(m.mem.image[0x0B22], 0xFF);
  m.options.basic22 = false;
  HardwareReset(m);  // the ROM-set toggle resets without the write
  EXPECT_EQ(m.mem.image[0x0B22], 0xFF);
  EXPECT_EQ(m.mem.image[0x0B21], 0x44);
}

TEST_F(Reset, ResetRestoresRomBytesAProgramOverwrote) {
  WriteRoms12();
  HardwareReset(m);
  // Page 0 shows SYS after a reset and writes reach ROM, so this really damages the loaded copy;
  // only reading the file again can bring 0x10 back.
  MemPoke(m, 0x0000, 0xAA);
  EXPECT_EQ(m.mem.image[kSys], 0xAA);
  HardwareReset(m);
  EXPECT_EQ(m.mem.image[kSys], 0x10);
}

TEST_F(Reset, Cartridges) {
  WriteRoms12();
  Write("game.crt", 100, 1);
  m.mem.image[kCart + 100] = 0xEE;
  m.mem.cartridge = "game.crt";
  HardwareReset(m);
  EXPECT_EQ(m.mem.image[kCart + 99], 100);
  EXPECT_EQ(m.mem.image[kCart + 100], 0);
  EXPECT_EQ(MemPeek(m, 0xC000), 1);  // page 3 shows the cartridge after the reset

  m.mem.cartridge.clear();  // unplugged: CART reads zeros
  HardwareReset(m);
  EXPECT_EQ(MemPeek(m, 0xC000), 0);

  m.mem.cartridge = "missing.crt";  // told, unplugged, and the reset goes on
  HardwareReset(m);
  EXPECT_FALSE(m.fatal);
  EXPECT_EQ(host.messages.back().text, "CRT Rom File error: missing.crt");
  EXPECT_EQ(m.mem.cartridge, "");
  EXPECT_EQ(m.ports[kStatus], 0xFF);
}

TEST_F(Reset, ExpansionCartridgeFillsBanksInItsOwnOrder) {
  WriteRoms12();
  {
    std::ofstream f(dir / "mex4mb.crt", std::ios::binary);
    // The file is interleaved: each run of 256 bytes holds one offset for all 256 banks, so the
    // index is offset * 256 + bank. Offset 1 of bank 2 is byte 258.
    std::vector<char> bytes(0x200, 0);
    bytes[0x123 * 0 + 5] = 0x51;    // bank 5, offset 0
    bytes[1 * 256 + 2] = 0x52;      // bank 2, offset 1
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  m.mem.image[kCart] = 0x77;
  m.mem.cartridge = "mex4mb.crt";
  HardwareReset(m);
  ASSERT_FALSE(m.fatal);
  EXPECT_EQ(m.mem.image[kCart], 0x77);  // CART is left alone
  SetPortElement(m, 160, 5);
  EXPECT_EQ(MemPeek(m, 0xC000), 0x51);
  SetPortElement(m, 160, 2);
  EXPECT_EQ(MemPeek(m, 0xC001), 0x52);
  // Bank 2, offset 2 is index 514, past the end of the 512-byte file, so the reset must also zero
  // what the file does not cover.
  MemPoke(m, 0xC002, 0x99);
  HardwareReset(m);  // what the program wrote is lost at the reset
  SetPortElement(m, 160, 2);
  EXPECT_EQ(MemPeek(m, 0xC002), 0);
}

}  // namespace
