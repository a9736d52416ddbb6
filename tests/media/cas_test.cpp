/*
 * Checks the cassette format in both directions and then the files around it. LoadCAS must copy
 * everything after the 144 header bytes to 19EF and set the BASIC start and end pointers, or
 * refuse the file and change nothing. SaveCAS must build headers that agree with the length and
 * read memory through the current map. A round trip between two machines ties the two together,
 * and the CasFiles tests repeat loading and saving on real files, where failures must be told to
 * the host.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "hw/memory.h"
#include "hw/ports.h"
#include "media/cas.h"
#include "session/media_files.h"
#include "platform/files.h"
#include "support/flat_machine.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads a 16-bit value stored low byte first, straight from the RAM image and not through the page
// map. The shift binds tighter than the or: bytes EF 19 give 0xEF | 0x1900 = 0x19EF.
int Word(const Machine& m, int at) { return m.mem.image[at] | m.mem.image[at + 1] << 8; }

// A cassette file with `data` bytes counting from 1 after a header whose
// bytes are all `fill`: loading must not look at the header.
std::vector<uint8_t> Cas(size_t data, uint8_t fill = 0) {
  std::vector<uint8_t> f(kCasHeaderSize, fill);
  for (size_t i = 0; i < data; ++i) f.push_back(static_cast<uint8_t>(1 + i));
  return f;
}

TEST(LoadCAS, DataGoesTo19EFAndThePointersFollowWhateverTheHeaderSays) {
  struct Case {
    const char* why;
    size_t data;
    uint8_t headerFill;
  };
  const Case cases[] = {
      {"exactly the headers: nothing loads, the end is the start", 0, 0x00},
      {"a garbled header changes nothing", 100, 0xA5},
      {"a header of zeros", 100, 0x00},
      {"the most that fits, up to FFFF", kCasMaxData, 0x11},
  };
  for (const Case& c : cases) {
    FlatMachine fm;
    Machine& m = fm.m;
    SetPortElement(m, 2, 0x00);  // SYS in page 0: the load writes RAM whatever the map shows
    // Markers on both sides of the start: the byte below 19EF must survive every load, and the
    // byte at 19EF must survive when the file has no data.
    m.mem.image[kCasLoadAddress - 1] = 0xEE;
    m.mem.image[kCasLoadAddress] = 0xEE;
    m.mem.image[kBasicInfo] = 0x42;
    ASSERT_TRUE(LoadCAS(m, "p.cas", Cas(c.data, c.headerFill))) << c.why;
    EXPECT_EQ(Word(m, kBasicStart), 0x19EF) << c.why;
    // The end pointer is one past the last byte and has 16 bits. For the largest file 0x19EF +
    // 58897 = 0x10000, so it wraps to 0.
    EXPECT_EQ(Word(m, kBasicEnd), static_cast<int>((0x19EF + c.data) & 0xFFFF)) << c.why;
    EXPECT_EQ(m.mem.image[kCasLoadAddress - 1], 0xEE) << c.why;
    EXPECT_EQ(m.mem.image[kCasLoadAddress], c.data ? 1 : 0xEE) << c.why;
    if (c.data) {
      // Data counts from 1, so the last byte equals the count modulo 256: 100 for 100 bytes, 0x11
      // for 58897.
      EXPECT_EQ(m.mem.image[kCasLoadAddress + c.data - 1], static_cast<uint8_t>(c.data)) << c.why;
    }
    EXPECT_EQ(m.mem.image[kBasicInfo], 0x42) << c.why;
    EXPECT_EQ(m.mem.image[kVid0], 0) << c.why;  // nothing spills past FFFF
    EXPECT_TRUE(fm.host.messages.empty()) << c.why;
  }
}

TEST(LoadCAS, RefusedFilesChangeNothing) {
  struct Case {
    const char* why;
    size_t size;
    const char* says;
  };
  // The sizes sit right at the limits: one byte more than the largest accepted file, and one byte
  // less than the bare headers.
  const Case cases[] = {
      {"one data byte past FFFF would reach the video RAM", kCasHeaderSize + kCasMaxData + 1, "more than 58897"},
      {"far too long", 200000, "more than 58897"},
      {"shorter than its headers", 143, "shorter than the 144 header bytes"},
      {"empty", 0, "shorter than the 144 header bytes"},
  };
  for (const Case& c : cases) {
    FlatMachine fm;
    Machine& m = fm.m;
    std::vector<uint8_t> file(c.size, 0x77);
    // The whole image is compared, so a refusal has to come before the first write to memory,
    // pointers included.
    const std::vector<uint8_t> before = m.mem.image;
    EXPECT_FALSE(LoadCAS(m, "big.cas", file)) << c.why;
    EXPECT_EQ(m.mem.image, before) << c.why;
    ASSERT_EQ(fm.host.messages.size(), 1u) << c.why;
    EXPECT_NE(fm.host.messages[0].text.find("big.cas"), std::string::npos) << fm.host.messages[0].text;
    EXPECT_NE(fm.host.messages[0].text.find(c.says), std::string::npos) << fm.host.messages[0].text;
    EXPECT_EQ(fm.host.messages[0].title, "Error");
  }
}

TEST(SaveCAS, HeadersAndLengths) {
  struct Case {
    const char* why;
    int start, end;
    size_t size;
    uint8_t blocksLow, blocksHigh, rest, lengthLow, lengthHigh;
  };
  // Blocks and rest split the total size, headers included, into units of 128: 244 = 1 * 128 +
  // 0x74, and 40144 = 313 * 128 + 80 with 313 = 0x139. The length field counts the data alone,
  // 40000 = 0x9C40. The end address is exclusive, so 19EF to FFFF gives 58896 bytes, one fewer
  // than LoadCAS accepts.
  const Case cases[] = {
      {"100 bytes from 19EF", 0x19EF, 0x19EF + 100, 244, 0x01, 0x00, 0x74, 0x64, 0x00},
      {"a total past 32767 keeps block count and rest", 0x19EF, 0x19EF + 40000, 40144, 0x39, 0x01, 80, 0x40, 0x9C},
      {"the whole range", 0x19EF, 0xFFFF, 58896 + 144, 0xCD, 0x01, 0x20, 0x10, 0xE6},
      {"end below start: headers only, length 0", 0x8000, 0x7000, 144, 0x01, 0x00, 0x10, 0x00, 0x00},
      {"end equal to start", 0x8000, 0x8000, 144, 0x01, 0x00, 0x10, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    FlatMachine fm;
    // Neighbouring addresses differ by 7, so data shifted by even one byte fails the comparison
    // below.
    for (int a = 0; a < 0x10000; ++a) fm.m.mem.image[a] = static_cast<uint8_t>(a * 7 + 3);
    const std::vector<uint8_t> f = SaveCAS(fm.m, c.start, c.end);
    ASSERT_EQ(f.size(), c.size) << c.why;
    EXPECT_EQ(f[0], 0x11) << c.why;
    EXPECT_EQ(f[1], 0x00) << c.why;
    EXPECT_EQ(f[2], c.blocksLow) << c.why;
    EXPECT_EQ(f[3], c.blocksHigh) << c.why;
    EXPECT_EQ(f[4], c.rest) << c.why;
    EXPECT_EQ(f[128], 0x00) << c.why;
    EXPECT_EQ(f[129], 0x01) << c.why;
    EXPECT_EQ(f[130], c.lengthLow) << c.why;
    EXPECT_EQ(f[131], c.lengthHigh) << c.why;
    for (int i : {1, 5, 127, 132, 143}) EXPECT_EQ(f[i], 0) << c.why << " byte " << i;
    for (size_t i = 144; i < f.size(); ++i)
      ASSERT_EQ(f[i], static_cast<uint8_t>((c.start + int(i) - 144) * 7 + 3)) << c.why << " byte " << i;
  }
}

TEST(SaveCAS, ReadsThroughTheCurrentMap) {
  FlatMachine fm;
  Machine& m = fm.m;
  SetPortElement(m, 2, 0x04);  // page 1 shows video bank 0
  m.mem.image[kVid0] = 0x5A;
  m.mem.image[0x4000] = 0x11;  // the RAM the map hides
  const std::vector<uint8_t> f = SaveCAS(m, 0x4000, 0x4001);
  // One byte is saved, since the end is exclusive, and it must be the video byte the map shows and
  // not the 0x11 beneath it.
  EXPECT_EQ(f.at(144), 0x5A);
}

TEST(SaveCAS, AddressesAreRoundedAndClamped) {
  struct Case {
    double typed;
    int saved;
  };
  // The range is 6639 (19EF) to 65535. Halves go to the even neighbour: 6640.5 becomes 6640 but
  // 6641.5 becomes 6642. NaN has no order, so it needs a defined result, here the lower bound.
  const Case cases[] = {{70000, 65535}, {65535, 65535}, {100, 6639}, {-5, 6639}, {6639, 6639}, {6640.5, 6640},
                        {6641.5, 6642}, {20000.4, 20000}, {NAN, 6639}, {INFINITY, 65535}};
  for (const Case& c : cases) EXPECT_EQ(ClampCasAddress(c.typed), c.saved) << c.typed;
}

TEST(Cas, AProgramSavedFromOneMachineLoadsIntoAnother) {
  FlatMachine from, to;
  const int end = 0x19EF + 3000;
  // The target machine is not given this pattern, so equal memory there can come only from the
  // file.
  for (int a = 0x19EF; a < end; ++a) from.m.mem.image[a] = static_cast<uint8_t>(a ^ 0x5C);
  ASSERT_TRUE(LoadCAS(to.m, "x.cas", SaveCAS(from.m, 0x19EF, end)));
  EXPECT_TRUE(std::equal(to.m.mem.image.begin() + 0x19EF, to.m.mem.image.begin() + end, from.m.mem.image.begin() + 0x19EF));
  EXPECT_EQ(Word(to.m, kBasicEnd), end);
}

class CasFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    fm.m.dir = dir.str();
  }
  TempDir dir{"kv_cas"};
  FlatMachine fm;
};

TEST_F(CasFiles, SavingOverALongerFileReplacesItWhole) {
  std::ofstream(dir / "prog.cas", std::ios::binary) << std::string(5000, 'x');
  ASSERT_TRUE(SaveCasFile(fm.m, "prog.cas", 0x19EF, 0x19EF + 10));
  // 144 header bytes plus 10 of data; a tail left from the old 5000 bytes would show in the size.
  EXPECT_EQ(fs::file_size(dir / "prog.cas"), 154u);
  EXPECT_EQ(LoadCasFile(fm.m, "prog.cas"), MediaResult::Done);
}

TEST_F(CasFiles, ASaveThatCannotWriteSaysWhyAndKeepsWhatWasThere) {
  // The inner folder keeps taken.cas from being empty, so it cannot simply be replaced by a file.
  fs::create_directories(dir / "taken.cas" / "inside");  // a folder where the file would go
  EXPECT_FALSE(SaveCasFile(fm.m, "taken.cas", 0x19EF, 0x2000));
  EXPECT_FALSE(SaveCasFile(fm.m, "no/such/folder.cas", 0x19EF, 0x2000));
  ASSERT_EQ(fm.host.messages.size(), 2u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The system's own reason follows the colon and is not pinned down.
  EXPECT_EQ(fm.host.messages[0].text.rfind("cannot write taken.cas: ", 0), 0u) << fm.host.messages[0].text;
  EXPECT_EQ(fm.host.messages[1].text.rfind("cannot write no/such/folder.cas: ", 0), 0u) << fm.host.messages[1].text;
  EXPECT_TRUE(fs::is_directory(dir / "taken.cas" / "inside"));
  // taken.cas is the one entry this test made, so a count of 1 also rules out leftovers from both
  // failed saves.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary file left
}

TEST_F(CasFiles, UnreadableFilesAreToldAndChangeNothing) {
  fs::create_directory(dir / "folder.cas");
  const std::vector<uint8_t> before = fm.m.mem.image;
  EXPECT_EQ(LoadCasFile(fm.m, "missing.cas"), MediaResult::Unreadable);
  EXPECT_EQ(LoadCasFile(fm.m, "folder.cas"), MediaResult::Unreadable);
  EXPECT_EQ(fm.m.mem.image, before);
  ASSERT_EQ(fm.host.messages.size(), 2u);
  EXPECT_EQ(fm.host.messages[0].text.rfind("cannot read missing.cas: ", 0), 0u);
  EXPECT_EQ(fm.host.messages[1].text.rfind("cannot read folder.cas: ", 0), 0u);
}

TEST_F(CasFiles, OpenMediaFileGoesByTheExtension) {
  ASSERT_TRUE(SaveCasFile(fm.m, "UPPER.CAS", 0x19EF, 0x19EF + 4));
  EXPECT_EQ(OpenMediaFile(fm.m, "UPPER.CAS"), MediaResult::Done);
  EXPECT_EQ(Word(fm.m, kBasicEnd), 0x19EF + 4);
  // No notes.txt exists, yet the answer is Refused and not Unreadable: the extension is judged
  // first. Upper case .CAS was accepted just above.
  EXPECT_EQ(OpenMediaFile(fm.m, "notes.txt"), MediaResult::Refused);
  ASSERT_EQ(fm.host.messages.size(), 1u);
  EXPECT_EQ(fm.host.messages[0].text, "notes.txt: not a file the emulator opens (it opens .cas, .tvs, .crt, .kvstate, .wav and .dsk files)");
}

}  // namespace
