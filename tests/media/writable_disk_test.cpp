// "Writable disk": Write Sector and Write Track change drive A's image in
// memory; the file changes only when the image is saved, and the first save
// over a file keeps the old one as FILE.bak.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "media/floppy.h"
#include "session/media_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Disk(uint8_t fill) {
  std::vector<uint8_t> d(kDiskSize, fill);
  d[24] = 9, d[25] = 0, d[26] = 2, d[27] = 0;  // 9 sectors, 2 heads
  return d;
}

std::vector<uint8_t> Sector(uint8_t seed) {
  std::vector<uint8_t> s(512);
  for (int i = 0; i < 512; ++i) s[static_cast<size_t>(i)] = static_cast<uint8_t>(seed + i * 3);
  return s;
}

std::vector<uint8_t> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WritableDisk : public testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("kv_wdisk");
    m.dir = dir.string();
    m.host = &host;
    original = Disk(0x5A);
    Write(dir / "probax.dsk", original);
    m.options.diskWritable = true;
    FdcReset(m);
  }
  void TearDown() override { fs::remove_all(dir); }
  static void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Seek(uint8_t parameter, uint8_t track) {
    PortOut(m, 0x14, parameter);
    PortOut(m, 0x11, track);
    PortOut(m, 0x10, 0x10);
  }
  void WriteSector(uint8_t parameter, uint8_t track, uint8_t sector, const std::vector<uint8_t>& data) {
    Seek(parameter, track);
    PortOut(m, 0x12, sector);
    PortOut(m, 0x10, 0xA0);
    for (uint8_t b : data) PortOut(m, 0x13, b);
  }
  std::vector<uint8_t> ReadSector(uint8_t parameter, uint8_t track, uint8_t sector) {
    Seek(parameter, track);
    PortOut(m, 0x12, sector);
    PortOut(m, 0x10, 0x80);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 512; ++i) bytes.push_back(PortIn(m, 0x13));
    return bytes;
  }
  static size_t Offset(int track, int side, int sector) { return static_cast<size_t>(((track * 2 + side) * 9 + sector - 1) * 512); }

  fs::path dir;
  Machine m;
  HeadlessHost host;
  std::vector<uint8_t> original;
};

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

TEST_F(WritableDisk, SaveWritesTheImageAndKeepsTheOldFileOnce) {
  WriteSector(0x01, 2, 5, Sector(1));
  ASSERT_TRUE(SaveDiskFile(m));
  EXPECT_FALSE(m.floppy.dirty);
  EXPECT_EQ(FileBytes(dir / "probax.dsk"), m.floppy.diskA);
  EXPECT_EQ(FileBytes(dir / "probax.dsk.bak"), original);

  WriteSector(0x01, 2, 6, Sector(2));
  ASSERT_TRUE(SaveDiskFile(m));
  EXPECT_EQ(FileBytes(dir / "probax.dsk"), m.floppy.diskA);
  EXPECT_EQ(FileBytes(dir / "probax.dsk.bak"), original) << "the .bak is the file as it was before the first save";

  // Save as: the new file, no .bak for a file that did not exist; later saves go there.
  WriteSector(0x01, 2, 7, Sector(3));
  ASSERT_TRUE(SaveDiskFile(m, "copy.dsk"));
  EXPECT_EQ(FileBytes(dir / "copy.dsk"), m.floppy.diskA);
  EXPECT_FALSE(fs::exists(dir / "copy.dsk.bak"));
  EXPECT_NE(FileBytes(dir / "probax.dsk"), m.floppy.diskA);
  EXPECT_EQ(DiskPath(m), (dir / "copy.dsk").string());
}

TEST_F(WritableDisk, AFailedSaveSaysSoAndKeepsTheImageDirty) {
  WriteSector(0x01, 2, 5, Sector(1));
  fs::create_directory(dir / "folder.dsk");
  EXPECT_FALSE(SaveDiskFile(m, "folder.dsk"));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().text.find("cannot"), std::string::npos) << host.messages.back().text;
  EXPECT_TRUE(m.floppy.dirty);
  EXPECT_EQ(FileBytes(dir / "probax.dsk"), original);
}

}  // namespace
