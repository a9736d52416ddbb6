#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class Files : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::string Contents(const std::string& name) {
    std::ifstream f(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  TempDir dir{"kv_files"};
};

TEST_F(Files, ReadsOnlyRegularFilesWithoutBlocking) {
  ASSERT_EQ(WriteFileAtomic(Path("rom"), std::string("ABCDEF")), "");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::vector<uint8_t> bytes{1};
  struct Case {
    std::string name;
    size_t limit;
    Oversize oversize;
    std::string error, contents;
  } cases[] = {
      {"rom", kNoSizeLimit, Oversize::Refuse, "", "ABCDEF"},
      {"rom", 4, Oversize::Cut, "", "ABCD"},
      {"rom", 4, Oversize::Refuse, "longer than 4 bytes", ""},
      {"rom", 6, Oversize::Refuse, "", "ABCDEF"},
      {"fifo", kNoSizeLimit, Oversize::Refuse, "not a regular file", ""},  // would block in open() without O_NONBLOCK
      {".", kNoSizeLimit, Oversize::Refuse, "is a folder, not a regular file", ""},
      {"missing", kNoSizeLimit, Oversize::Refuse, "No such file or directory", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRegularFile(Path(c.name), bytes, c.limit, c.oversize), c.error) << c.name << " " << c.limit;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.contents) << c.name << " " << c.limit;
  }
  EXPECT_TRUE(IsRegularFile(Path("rom")));
  EXPECT_FALSE(IsRegularFile(Path("fifo")));
}

TEST_F(Files, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  ASSERT_EQ(WriteFileAtomic(Path("out"), std::string("old")), "");
  ASSERT_EQ(WriteFileAtomic(Path("out"), std::string("new")), "");
  EXPECT_EQ(Contents("out"), "new");

  // A target that cannot be renamed over (a non-empty folder) fails after the write.
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "folder" / "x") << "x";
  EXPECT_NE(WriteFileAtomic(Path("folder"), std::string("data")), "");
  EXPECT_EQ(WriteFileAtomic(Path("no/such/out"), std::string("data")), "No such file or directory");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string()[0] == '.' ? 100 : 1;
  EXPECT_EQ(entries, 2);  // out and folder; no temporary file left
}

// A device or a FIFO is never renamed over (as root that would replace
// /dev/full for everyone); a link is followed and stays a link; the old
// file's permissions stay.
TEST_F(Files, AnAtomicWriteReplacesOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(WriteFileAtomic(Path("fifo"), std::string("x")), "not a regular file");
  EXPECT_EQ(WriteFileAtomic("/dev/full", std::string("x")), "not a regular file");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  ASSERT_EQ(WriteFileAtomic(Path("target"), std::string("old")), "");
  ASSERT_EQ(::chmod(Path("target").c_str(), 0640), 0);
  fs::create_symlink("target", dir / "link");
  ASSERT_EQ(WriteFileAtomic(Path("link"), std::string("new")), "");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(Contents("target"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(Path("target").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// What another user may leave in a shared sticky folder (/tmp) is never
// followed, and a file made read-only is never replaced, by any writer.
TEST_F(Files, PlantedLinksAndReadOnlyTargetsAreRefusedAndKept) {
  fs::create_directory(dir / "shared");
  ASSERT_EQ(::chmod(Path("shared").c_str(), 01777), 0);
  fs::create_directory(dir / "home");
  ASSERT_EQ(WriteFileAtomic(Path("home/precious"), std::string("precious")), "");
  fs::create_symlink(dir / "home" / "precious", dir / "shared" / "planted");
  fs::create_symlink(dir / "home", dir / "shared" / "planted-folder");
  fs::create_symlink(dir / "home" / "precious", dir / "shared" / "mine");
  fs::create_symlink(dir / "home" / "precious", dir / "private-link");
  const uid_t other = 65534;
  if (::lchown(Path("shared/planted").c_str(), other, other) != 0 ||
      ::lchown(Path("shared/planted-folder").c_str(), other, other) != 0)
    GTEST_SKIP() << "links of another user need root to make";
  // The same links in a folder that is not shared are this user's business.
  fs::create_directory(dir / "closed");
  fs::create_symlink(dir / "home" / "precious", dir / "closed" / "foreign");
  ASSERT_EQ(::lchown(Path("closed/foreign").c_str(), other, other), 0);
  ASSERT_EQ(WriteFileAtomic(Path("readonly"), std::string("keep")), "");
  ASSERT_EQ(::chmod(Path("readonly").c_str(), 0444), 0);

  struct Case {
    std::string name, error;
  } cases[] = {
      {"shared/planted", "link owned by another user"},
      {"shared/planted-folder/precious", "link owned by another user"},
      {"shared/./planted", "link owned by another user"},
      {"readonly", "Permission denied"},
      {"shared/mine", ""},
      {"private-link", ""},
      {"closed/foreign", ""},
  };
  for (const Case& c : cases) {
    // The atomic writer and the appending writer apply one rule.
    EXPECT_EQ(WriteFileAtomic(Path(c.name), std::string("new")), c.error) << c.name;
    if (!c.error.empty()) {
      AppendFile append;
      EXPECT_EQ(append.Open(Path(c.name)), c.error) << c.name;
      EXPECT_EQ(Contents("home/precious"), "precious") << c.name;
    }
    ASSERT_EQ(WriteFileAtomic(Path("home/precious"), std::string("precious")), "");
  }
  EXPECT_EQ(Contents("readonly"), "keep");
  EXPECT_TRUE(fs::is_symlink(dir / "shared" / "planted"));
}

// A killed save leaves ".<target>.kvsave-XXXXXX"; the next successful save of
// that target removes it, unless a running save still holds it.
TEST_F(Files, ASuccessfulSaveRemovesStaleTemporaryFilesOfItsTarget) {
  const char* stale[] = {".out.kvsave-a1b2c3", ".out.kvsave-zzzzzz"};
  const char* kept[] = {".out.kvsave-busy00", ".other.kvsave-a1b2c3", ".out.kvsave-toolong1", "out.kvsave-a1b2c3"};
  for (const char* name : stale) std::ofstream(dir / name) << std::string(1000, 'x');
  for (const char* name : kept) std::ofstream(dir / name) << "x";
  const int busy = ::open(Path(".out.kvsave-busy00").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  EXPECT_NE(WriteFileAtomic(Path("out/x"), std::string("new")), "");  // a failed save removes nothing
  for (const char* name : stale) EXPECT_TRUE(fs::exists(dir / name)) << name;

  ASSERT_EQ(WriteFileAtomic(Path("out"), std::string("new")), "");
  for (const char* name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  ::close(busy);
}

TEST_F(Files, AWriteToAFullDeviceIsAFailure) {
  AppendFile full;
  // /dev/full is not a regular file: refused before anything is written.
  EXPECT_EQ(full.Open("/dev/full"), "not a regular file");
  AppendFile log;
  ASSERT_EQ(log.Open(Path("log")), "");
  const uint8_t bytes[] = {'a', 'b'};
  EXPECT_EQ(log.Write(bytes, 2), "");
  EXPECT_EQ(log.Close(), "");
  ASSERT_EQ(log.Open(Path("log")), "");
  EXPECT_EQ(log.Write(bytes, 1), "");
  EXPECT_EQ(log.Close(), "");
  EXPECT_EQ(Contents("log"), "aba");
}

}  // namespace
