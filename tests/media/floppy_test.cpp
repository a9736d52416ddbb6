/*
 * Drives the floppy controller through its ports, 0x10 to 0x14, as a program would, and checks the
 * registers, the bytes read and the log lines. A test that needs a disk writes an image file and
 * then calls FdcReset, which loads it into memory and takes the geometry from its boot sector.
 * After that a read is a fixed sequence of port accesses: select, seek, set the sector, command,
 * then data bytes. The last tests cover the monitor's view and the saved device state.
 */
#include "media/floppy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/host.h"
#include "core/machine.h"
#include "devices/devices.h"
#include "hw/ports.h"
#include "session/disk_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every byte of the test disk tells where it lies: sector number and position.
uint8_t DiskByte(int lba, int i) { return static_cast<uint8_t>(lba * 13 + i * 7 + (i >> 8)); }

// Builds a full 720-sector image. The pattern goes in first and the boot sector fields are laid
// over it, so sector 0 no longer matches DiskByte and the read tests use other sectors.
std::vector<uint8_t> TestDisk(int heads, int secPerTrack) {
  std::vector<uint8_t> d(kDiskSize);
  for (int lba = 0; lba < kDiskSize / 512; ++lba)
    for (int i = 0; i < 512; ++i) d[static_cast<size_t>(lba * 512 + i)] = DiskByte(lba, i);
  const char creator[] = "KAVDISK";
  // Seven characters go to bytes 3 to 9; the terminating zero of the literal is not copied.
  std::copy(creator, creator + 7, d.begin() + 3);
  d[11] = 0x00, d[12] = 0x02;  // 512 bytes per sector
  d[21] = 0xF9;
  d[24] = static_cast<uint8_t>(secPerTrack), d[25] = 0;
  d[26] = static_cast<uint8_t>(heads), d[27] = 0;
  // The sector count is stored low byte first: 0xD0 + 0x02 * 256 = 720.
  d[32] = 0xD0, d[33] = 0x02, d[34] = 0, d[35] = 0;  // 720 sectors
  return d;
}

// Keeps the FDD log lines as the hardware monitor's list would.
class LogHost : public HeadlessHost {
 public:
  std::vector<std::string> lines;
  void FloppyLog(const std::string& line) override { lines.push_back(line); }
};

class Fdc : public testing::Test {
 protected:
  void SetUp() override {
    m.dir = dir.str();
    m.host = &host;
    UseDiskFiles(m);
  }
  // The default name is the file drive A loads at a reset. Writing it does not touch an image
  // already in memory, so FdcReset has to follow.
  void WriteDisk(const std::vector<uint8_t>& bytes, const std::string& name = "probax.dsk") {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> Log() { return host.lines; }
  // Gives an empty string when nothing was logged, so a comparison fails cleanly where back() on
  // an empty list would be undefined.
  std::string LastLine() { return Log().empty() ? "" : Log().back(); }

  TempDir dir{"kv_floppy"};
  Machine m;
  LogHost host;
};

TEST_F(Fdc, TheParameterRegisterSelectsByItsHighestDriveBit) {
  struct Case {
    uint8_t value;
    int drive;
  };
  // Bits 0 to 3 stand for the drives and the highest one set wins: 0x0A has bits 1 and 3, so drive
  // 3. With none of them set the selection is index 4, a spare slot beyond the four drives.
  const Case cases[] = {{0x01, 0}, {0x02, 1}, {0x04, 2}, {0x08, 3}, {0x0A, 3}, {0x0F, 3}, {0x00, 4}, {0xF0, 4}};
  for (const Case& c : cases) {
    PortOut(m, 0x14, c.value);
    EXPECT_EQ(m.floppy.selected, c.drive) << int(c.value);
    EXPECT_EQ(m.floppy.parameter, c.value);
  }
  // 0xF0 selected nothing: its flags belong to index 4 and no drive shows them.
  EXPECT_EQ(m.floppy.H[4], 1);
  EXPECT_EQ(m.floppy.DD[4], 1);
  EXPECT_EQ(m.floppy.M[4], 1);
  EXPECT_EQ(m.floppy.SS[4], 1);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(m.floppy.M[d] + m.floppy.SS[d], 0) << d;
  // 0xA2 is 0x80 (SS) + 0x20 (DD) + 0x02 (drive B). A parameter write sets all four flags of the
  // selected drive, so H and M must read 0 here.
  PortOut(m, 0x14, 0xA2);  // B with DD and SS
  EXPECT_EQ((std::array{m.floppy.H[1], m.floppy.DD[1], m.floppy.M[1], m.floppy.SS[1]}), (std::array{0, 1, 0, 1}));
  EXPECT_EQ(LastLine(), "Write Parameter REG: A2");
}

TEST_F(Fdc, EveryCommandIsLoggedAndOnlyFourChangeState) {
  struct Case {
    uint8_t cmd;
    const char* line;
    uint8_t status, hwStatus;  // 0x55 and 0x66 stand for "unchanged"
  };
  // The upper four bits choose the command, and some commands answer to two values, such as 2 and
  // 3 for Step. Restore, Seek, Read Sector and Read Address are the four that replace the status
  // bytes.
  const Case cases[] = {
      {0x03, "CMD Restore: 0", 0x80, 0x80},    {0x1B, "CMD Seek: 2A", 0x00, 0x80},
      {0x20, "CMD Step", 0x55, 0x66},          {0x3F, "CMD Step", 0x55, 0x66},
      {0x40, "CMD Step-in", 0x55, 0x66},       {0x6A, "CMD Step-out", 0x55, 0x66},
      {0x88, "CMD Read Sector", 0x02, 0x80},   {0x9C, "CMD Read Sector", 0x02, 0x80},
      {0xA0, "CMD Write Sector", 0x55, 0x66},  {0xB1, "CMD Write Sector", 0x55, 0x66},
      {0xC4, "CMD Read Address", 0x00, 0x81},  {0xD0, "CMD Force Interrupt", 0x55, 0x66},
      {0xE4, "CMD Read Track", 0x55, 0x66},    {0xF4, "CMD Write Track", 0x55, 0x66},
  };
  PortOut(m, 0x14, 0x04);  // drive C
  for (const Case& c : cases) {
    // Set afresh for each command, so that a change made by one case cannot pass for the work of
    // the next.
    m.floppy.status = 0x55;
    m.floppy.hwStatus = 0x66;
    m.floppy.track = 0x2A;
    m.floppy.driveTrack[2] = 7;
    PortOut(m, 0x10, c.cmd);
    EXPECT_EQ(m.floppy.command, c.cmd);
    EXPECT_EQ(LastLine(), c.line) << int(c.cmd);
    EXPECT_EQ(m.floppy.status, c.status) << c.line;
    EXPECT_EQ(m.floppy.hwStatus, c.hwStatus) << c.line;
    const bool restore = c.cmd < 0x10, seek = (c.cmd >> 4) == 1;
    EXPECT_EQ(m.floppy.track, restore ? 0 : 0x2A) << c.line;
    // Restore sends the selected drive to track 0, Seek copies the track register to it, and the
    // others leave its 7 alone.
    EXPECT_EQ(m.floppy.driveTrack[2], restore ? 0 : seek ? 0x2A : 7) << c.line;
    if (restore || seek) {
      // The low two bits are the step rate and bit 3 is the head load, kept as 8 and not as 1. For
      // 0x1B that gives rate 3 and H = 8.
      EXPECT_EQ(m.floppy.stepRate[2], c.cmd & 3) << c.line;
      EXPECT_EQ(m.floppy.H[2], c.cmd & 8) << c.line;
    }
  }
  PortOut(m, 0x10, 0x08);  // Restore with the head-load bit
  EXPECT_EQ(m.floppy.H[2], 8);
}

TEST_F(Fdc, RegisterAccessesAreLogged) {
  PortOut(m, 0x11, 0x2A);
  PortOut(m, 0x12, 0x03);
  PortOut(m, 0x13, 0xFF);
  m.floppy.status = 0x80;
  m.floppy.hwStatus = 0x81;
  // Reads are logged as well, in the order made, so these four accesses supply the last four lines
  // of the list below.
  EXPECT_EQ(PortIn(m, 0x10), 0x80);
  EXPECT_EQ(PortIn(m, 0x11), 0x2A);
  EXPECT_EQ(PortIn(m, 0x12), 0x03);
  EXPECT_EQ(PortIn(m, 0x14), 0x81);
  EXPECT_EQ(m.floppy.data, 0xFF);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Write Track REG 2A", "Write Sector REG: 3", "Write Data: FF",
                                             "Read Status REG: 80", "Read Track:2A", "Read Sector:3",
                                             "Read HW status REG:81"}));
}

// The program's way of reading one sector: select, seek, set the sector, read 512 bytes.
std::vector<uint8_t> ReadSector(Machine& m, uint8_t parameter, uint8_t track, uint8_t sector) {
  PortOut(m, 0x14, parameter);
  // Seek takes its target from the track register, so this write has to come before command 0x10.
  PortOut(m, 0x11, track);
  PortOut(m, 0x10, 0x10);
  PortOut(m, 0x12, sector);
  PortOut(m, 0x10, 0x80);
  std::vector<uint8_t> bytes;
  // Each read of the data port delivers one byte and moves on, so a sector takes exactly 512
  // reads.
  for (int i = 0; i < 512; ++i) bytes.push_back(PortIn(m, 0x13));
  return bytes;
}

std::vector<uint8_t> Expected(int lba) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 512; ++i) bytes.push_back(lba < 720 ? DiskByte(lba, i) : 0);
  return bytes;
}

TEST_F(Fdc, ReadSectorDeliversTheSectorOfTrackSideAndSectorNumber) {
  WriteDisk(TestDisk(2, 9));
  FdcReset(m);
  struct Case {
    uint8_t parameter, track, sector;
    int lba;  // -1: outside the disk, reads zeros
  };
  // The sector's place is (track * 2 + side) * 9 + sector - 1, with bit 0x80 of the parameter
  // choosing the side. Track 3, side 1, sector 2 gives 7 * 9 + 1 = 64. Track 40, sector 1 gives
  // 720, the first place past the end.
  const Case cases[] = {
      {0x01, 0, 2, 1}, {0x01, 3, 2, 3 * 18 + 1}, {0x81, 3, 2, 3 * 18 + 9 + 1}, {0x81, 39, 9, 719},
      {0x01, 40, 1, -1}, {0x01, 0, 0, -1},  // past the last track; sector 0 does not exist
      {0x02, 3, 2, -1},                      // drive B holds no disk
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSector(m, c.parameter, c.track, c.sector), c.lba < 0 ? std::vector<uint8_t>(512) : Expected(c.lba))
        << "track " << int(c.track) << " sector " << int(c.sector) << " parameter " << int(c.parameter);
    EXPECT_EQ(m.floppy.driveSector[m.floppy.selected], c.sector);  // what the monitor shows
    // The final status is the same for a read outside the disk or from an empty drive: zeros are
    // delivered and no error is flagged.
    EXPECT_EQ(m.floppy.status, 0);
    EXPECT_EQ(m.floppy.hwStatus, 0x01);
  }
}

TEST_F(Fdc, The513thReadStartsTheSectorAgainAndWritesChangeNothing) {
  WriteDisk(TestDisk(2, 9));
  FdcReset(m);
  const std::vector<uint8_t> disk = m.floppy.diskA;
  std::vector<uint8_t> first = ReadSector(m, 0x01, 1, 4);
  // Track 1, side 0, sector 4 is 1 * 18 + 3 = 21, a sector other than the first, so a restart at
  // the wrong place would show.
  EXPECT_EQ(first, Expected(18 + 3));
  EXPECT_EQ(PortIn(m, 0x13), first[0]);
  EXPECT_EQ(m.floppy.status, 0);  // the transfer goes on without a new command
  EXPECT_EQ(m.floppy.counter, 1);
  // Built from the byte itself: sector 21 starts with 21 * 13 = 273, cut to 0x11, which is not
  // printable, so the line is "Read Data: 1-11 : .". The count is back at 1.
  EXPECT_EQ(LastLine(), "Read Data: 1-" + [&] {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%X : ", first[0]);
    return std::string(buf) + (first[0] >= 32 && first[0] < 127 ? std::string(1, char(first[0])) : ".");
  }());

  // Write Sector and data writes leave the image as it was.
  PortOut(m, 0x10, 0xA0);
  for (int i = 0; i < 512; ++i) PortOut(m, 0x13, 0xE5);
  EXPECT_EQ(m.floppy.diskA, disk);
  EXPECT_EQ(ReadSector(m, 0x01, 1, 4), first);  // a new Read Sector starts at byte 0
}

TEST_F(Fdc, TheDataLineShowsCountHexAndACharacter) {
  std::vector<uint8_t> d(kDiskSize, 0);
  // Sector 2 of track 0 starts at byte 512. The three values cover a printable character, one
  // below 0x10 that is logged as a single hex digit, and one above 0x7F that shows as a dot.
  d[512] = 'K', d[513] = 0x0A, d[514] = 0xC1;  // track 0 sector 2 on a disk without a sane boot sector
  WriteDisk(d);
  FdcReset(m);
  PortOut(m, 0x14, 0x01);
  PortOut(m, 0x12, 2);
  PortOut(m, 0x10, 0x80);
  for (int i = 0; i < 3; ++i) PortIn(m, 0x13);
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{"Read Data: 1-4B : K", "Read Data: 2-A : .", "Read Data: 3-C1 : ."}));
}

TEST_F(Fdc, TheBootSectorGivesTheDiskInfoAndTheGeometry) {
  WriteDisk(TestDisk(1, 18));
  // Set before the reset to show that it changes the status but keeps the track register and the
  // selected drive.
  m.floppy.track = 9;
  m.floppy.selected = 2;
  FdcReset(m);
  const DiskInfo& i = m.floppy.info;
  EXPECT_EQ(i.creator, "KAVDISK");
  EXPECT_EQ(i.sectorSize, 512);
  EXPECT_EQ(i.totalSector, 720u);
  EXPECT_EQ(i.media, 0xF9);
  EXPECT_EQ(i.secPerTrack, 18);
  EXPECT_EQ(i.heads, 1);
  EXPECT_EQ(m.floppy.status, 0x80);
  EXPECT_EQ(m.floppy.track, 9);  // the reset leaves the other registers
  EXPECT_EQ(m.floppy.selected, 2);
  EXPECT_EQ(ReadSector(m, 0x01, 2, 5), Expected(2 * 18 + 4));  // one head, 18 sectors a track

  // The info still reports the 3 heads as read, but the geometry falls back. Track 2, sector 5
  // then lies at 40; taken literally, 3 heads of 18 sectors would put it at 6 * 18 + 4 = 112.
  WriteDisk(TestDisk(3, 18));  // not sane: 2 heads, 9 sectors
  FdcReset(m);
  EXPECT_EQ(m.floppy.info.heads, 3);
  EXPECT_EQ(ReadSector(m, 0x01, 2, 5), Expected((2 * 2 + 0) * 9 + 4));
}

TEST_F(Fdc, AMissingOrShortDiskReadsZerosAndSaysSo) {
  FdcReset(m);
  EXPECT_EQ(LastLine(), "probax.dsk: not found");
  EXPECT_EQ(m.floppy.diskA, std::vector<uint8_t>(kDiskSize));
  EXPECT_EQ(m.floppy.status, 0x80);

  // A short file is kept and padded: byte 999 is its last, and zeros follow up to 720 * 512 =
  // 368640.
  WriteDisk(std::vector<uint8_t>(1000, 0x77));
  FdcReset(m);
  EXPECT_EQ(LastLine(), "probax.dsk: 1000 bytes, zero-filled to 368640");
  EXPECT_EQ(m.floppy.diskA[999], 0x77);
  EXPECT_EQ(m.floppy.diskA[1000], 0);
  EXPECT_EQ(m.floppy.diskA.size(), size_t(kDiskSize));

  host.lines.clear();
  WriteDisk(TestDisk(2, 9));
  FdcReset(m);
  EXPECT_TRUE(Log().empty());  // a whole disk loads without a word

  // The whole disk loaded just before must not survive: a failed load leaves an image of zeros at
  // full size.
  fs::create_directory(dir / "folder.dsk");
  m.floppy.diskFile = (dir / "folder.dsk").string();
  FdcReset(m);
  EXPECT_EQ(LastLine(), m.floppy.diskFile + ": is a folder, not a regular file");
  EXPECT_EQ(m.floppy.diskA, std::vector<uint8_t>(kDiskSize));
}

TEST_F(Fdc, TheMonitorsViewShowsRegistersDrivesAndDiskInfo) {
  WriteDisk(TestDisk(2, 9));
  FdcReset(m);
  PortOut(m, 0x14, 0x42);  // drive B with M
  PortOut(m, 0x11, 6);
  // Has to follow the parameter write, which sets H from its own bit. 0x1C & 8 then leaves 8 in
  // H[1], and the seek puts 6 in driveTrack[1].
  PortOut(m, 0x10, 0x1C);  // Seek, head loaded
  PortOut(m, 0x12, 4);
  // No data byte is read afterwards, so the view catches the transfer still waiting, with status 2
  // and hwStatus 0x80, although drive B holds no disk.
  PortOut(m, 0x10, 0x80);
  const DeviceView v = FloppyView(m);
  const std::pair<const char*, int64_t> expected[] = {
      {"status", 2},     {"hwStatus", 0x80}, {"command", 0x80},    {"parameter", 0x42},   {"track", 6},
      {"sector", 4},     {"selected", 1},    {"driveTrack[1]", 6}, {"driveSector[1]", 4}, {"M[1]", 1},
      {"H[1]", 8},       {"DD[1]", 0},       {"SS[1]", 0},         {"M[0]", 0},           {"info.totalSector", 720},
      {"info.heads", 2},
  };
  for (const auto& [name, value] : expected) {
    // Stops the test on an unknown name, since the next line reads through the pointer.
    ASSERT_NE(v.Find(name), nullptr) << name;
    EXPECT_EQ(v.Find(name)->number, value) << name;
  }
  EXPECT_EQ(v.TextOf("info.creator"), "KAVDISK");
}

// A Seek with the head-load bit keeps it as 8, a parameter write as 1: a
// state taken after either loads and gives the bit back.
TEST_F(Fdc, TheHeadLoadBitAsACommandLeavesItTravelsInTheState) {
  WriteDisk(TestDisk(2, 9));
  FdcReset(m);
  PortOut(m, 0x14, 0x41);  // drive A with M
  PortOut(m, 0x11, 3);
  PortOut(m, 0x10, 0x1C);  // Seek, head loaded
  ASSERT_EQ(m.floppy.H[0], 8);
  const std::vector<uint8_t> state = SaveDeviceStates(m);
  Machine other;
  // An empty string means the state was accepted; otherwise the values below would be those of a
  // fresh machine.
  ASSERT_EQ(LoadDeviceStates(other, state), "");
  EXPECT_EQ(other.floppy.H[0], 8);
  EXPECT_EQ(other.floppy.driveTrack[0], 3);
}

}  // namespace
