// Saving drive A's written image: the file changes only when the image is
// saved, and the first save over a file keeps the old one as FILE.bak.

#include <gtest/gtest.h>

#include "session/media_files.h"
#include "support/writable_disk.h"

namespace {

using namespace writable_disk;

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
