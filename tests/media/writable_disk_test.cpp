// "Writable disk": Write Sector and Write Track change drive A's image in
// memory; the file changes only when the image is saved (tests/session).

#include <gtest/gtest.h>

#include "support/writable_disk.h"

namespace {

using namespace writable_disk;

TEST_F(WritableDisk, WriteSectorChangesTheImageAndReadsBack) {
  struct Case {
    uint8_t parameter, track, sector;
    bool lands;  // drive A and a sector on the disk
  };
  const Case cases[] = {{0x01, 0, 1, true}, {0x01, 5, 9, true}, {0x81, 39, 3, true},
                        {0x02, 2, 2, false},   // drive B has no image
                        {0x01, 40, 1, false}}; // past the last track
  std::vector<uint8_t> expected = m.floppy.diskA;
  uint8_t seed = 1;
  for (const Case& c : cases) {
    const std::vector<uint8_t> data = Sector(seed++);
    WriteSector(c.parameter, c.track, c.sector, data);
    EXPECT_EQ(m.floppy.status, 0) << int(c.track);
    EXPECT_EQ(m.floppy.hwStatus, 0x01);
    EXPECT_EQ(m.floppy.status & 0x40, 0) << "write protect stays clear";
    if (c.lands) {
      std::copy(data.begin(), data.end(), expected.begin() + static_cast<long>(Offset(c.track, c.parameter >> 7, c.sector)));
      EXPECT_EQ(ReadSector(c.parameter, c.track, c.sector), data) << int(c.track);
    }
    EXPECT_EQ(m.floppy.diskA, expected) << int(c.track);
  }
  EXPECT_TRUE(m.floppy.dirty);
  EXPECT_EQ(FileBytes(dir / "probax.dsk"), original) << "the file is untouched until a save";
}

TEST_F(WritableDisk, WritingTheSameBytesLeavesTheImageClean) {
  WriteSector(0x01, 3, 4, std::vector<uint8_t>(512, 0x5A));
  EXPECT_FALSE(m.floppy.dirty);
  EXPECT_EQ(m.floppy.status, 0);
}

// Off, every command and status is as the read-only controller has it.
TEST_F(WritableDisk, OffWritesChangeNothing) {
  m.options.diskWritable = false;
  struct Case {
    uint8_t command;
  };
  for (const Case c : {Case{0xA0}, Case{0xB4}, Case{0xF0}}) {
    m.floppy.status = 0x80, m.floppy.hwStatus = 0x80;
    PortOut(m, 0x14, 0x01);
    PortOut(m, 0x12, 2);
    PortOut(m, 0x10, c.command);
    EXPECT_EQ(m.floppy.status, 0x80) << int(c.command);
    EXPECT_EQ(m.floppy.hwStatus, 0x80);
    for (int i = 0; i < 600; ++i) PortOut(m, 0x13, 0xE5);
    EXPECT_EQ(m.floppy.diskA, original);
    EXPECT_FALSE(m.floppy.dirty);
  }
}

// A formatted track: gaps, ID fields and data fields as a format program
// writes them; sectors of 512 bytes within the geometry land in the image.
TEST_F(WritableDisk, WriteTrackFormatsTheSectorsOfItsIdFields) {
  Seek(0x81, 7);  // side 1 of track 7
  PortOut(m, 0x10, 0xF0);
  std::vector<uint8_t> stream(80, 0x4E);
  auto field = [&](uint8_t sector, uint8_t size, uint8_t fill, int length) {
    for (uint8_t b : {0x00, 0x00, 0xF5, 0xF5, 0xF5, 0xFE, 7, 1}) stream.push_back(b);
    for (uint8_t b : {sector, size, uint8_t(0xF7)}) stream.push_back(b);
    stream.insert(stream.end(), 12, 0x4E);
    for (uint8_t b : {0xF5, 0xF5, 0xF5, 0xFB}) stream.push_back(b);
    stream.insert(stream.end(), static_cast<size_t>(length), fill);
    stream.push_back(0xF7);
    stream.insert(stream.end(), 20, 0x4E);
  };
  for (uint8_t s = 1; s <= 9; ++s) field(s, 2, static_cast<uint8_t>(0x10 + s), 512);
  field(10, 2, 0xEE, 512);  // past the geometry's nine sectors
  field(2, 1, 0xDD, 256);   // 256-byte sectors do not fit the image
  ASSERT_LT(stream.size(), 6250u);
  stream.resize(6250, 0x4E);
  for (uint8_t b : stream) PortOut(m, 0x13, b);
  EXPECT_EQ(m.floppy.status, 0);
  EXPECT_EQ(m.floppy.hwStatus, 0x01);
  for (uint8_t s = 1; s <= 9; ++s)
    EXPECT_EQ(ReadSector(0x81, 7, s), std::vector<uint8_t>(512, static_cast<uint8_t>(0x10 + s))) << int(s);
  EXPECT_EQ(ReadSector(0x01, 7, 1), std::vector<uint8_t>(512, 0x5A)) << "side 0 untouched";
  EXPECT_EQ(ReadSector(0x01, 8, 1), std::vector<uint8_t>(512, 0x5A)) << "the next track untouched";
  EXPECT_TRUE(m.floppy.dirty);
}

TEST_F(WritableDisk, AResetKeepsUnsavedWritesOfTheSameDiskOnly) {
  WriteSector(0x01, 1, 1, Sector(9));
  FdcReset(m);
  EXPECT_EQ(ReadSector(0x01, 1, 1), Sector(9));
  EXPECT_TRUE(m.floppy.dirty);
  Write(dir / "other.dsk", Disk(0x33));
  m.floppy.diskFile = (dir / "other.dsk").string();
  FdcReset(m);
  EXPECT_EQ(ReadSector(0x01, 1, 1), std::vector<uint8_t>(512, 0x33));
  EXPECT_FALSE(m.floppy.dirty);
}

// An ejected drive reads zeros and keeps no write; the next reset reads the
// default disk, also after another disk was chosen.
TEST_F(WritableDisk, AnEjectedDriveIsEmptyUntilTheResetReadsTheDefaultDisk) {
  Write(dir / "other.dsk", Disk(0x33));
  m.floppy.diskFile = (dir / "other.dsk").string();
  FdcReset(m);
  WriteSector(0x01, 1, 1, Sector(9));
  ASSERT_TRUE(m.floppy.dirty);
  FdcEject(m);
  EXPECT_FALSE(m.floppy.dirty);
  EXPECT_TRUE(m.floppy.diskA.empty());
  EXPECT_EQ(FloppyView(m).TextOf("info.creator"), "");
  EXPECT_EQ(ReadSector(0x01, 1, 1), std::vector<uint8_t>(512, 0));
  WriteSector(0x01, 1, 2, Sector(4));
  EXPECT_FALSE(m.floppy.dirty) << "no image to write to";
  EXPECT_EQ(DiskPath(m), (dir / "probax.dsk").string());
  FdcReset(m);
  EXPECT_EQ(m.floppy.diskA, original);
  EXPECT_EQ(FileBytes(dir / "other.dsk"), Disk(0x33));
}

}  // namespace
