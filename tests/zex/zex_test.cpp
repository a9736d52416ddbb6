// The instruction exerciser zexdoc in tvcrun --full-z80 on the CP/M
// stand-in, cut down to a few groups: the ones on the index register's
// halves, DAA over every value and flag, and the indexed shifts. The
// whole run (all 67 groups, about a minute) is scripts/zex.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kZex = fs::path(KV_SHARED_DIR) / "z80-tests" / "zex";

// zexdoc's list of groups (one word each, 0 at the end) sits where its
// "ld hl,tests" at 011Fh points.
constexpr int kLoadList = 0x11F, kGroups = 67;

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

int Word(const std::vector<uint8_t>& com, int address) {
  const size_t at = static_cast<size_t>(address - 0x100);
  return com.at(at) | com.at(at + 1) << 8;
}

TEST(Zexdoc, GroupsOnTheUndocumentedFormsPass) {
  if (!fs::exists(kZex / "zexdoc.com")) GTEST_SKIP() << "no exerciser at " << kZex;
  const std::vector<uint8_t> com = ReadFile(kZex / "zexdoc.com");
  ASSERT_EQ(com.at(kLoadList - 0x100), 0x21);
  const int kTable = Word(com, kLoadList + 1);
  for (int g = 0; g < kGroups; ++g) ASSERT_NE(Word(com, kTable + 2 * g), 0) << "group " << g;
  ASSERT_EQ(Word(com, kTable + 2 * kGroups), 0);

  // <inc,dec> ixh; ld <ixh,ixl,iyh,iyl>,nn; ld <b,c,d,e,ixy,a>,<...>;
  // <daa,cpl,scf,ccf>; shift/rotate (<ix,iy>+1).
  const int chosen[] = {28, 48, 50, 12, 59};
  std::vector<uint8_t> table;
  for (int g : chosen) {
    const int w = Word(com, kTable + 2 * g);
    table.push_back(static_cast<uint8_t>(w));
    table.push_back(static_cast<uint8_t>(w >> 8));
  }
  table.push_back(0);
  table.push_back(0);

  const fs::path dir = MakeTempDir("kv_zex");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "table.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  const ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --no-rom --full-z80 --port 2=0xB0 --load " +
                                     KV_CPM_BIN + "@0 --load '" + (kZex / "zexdoc.com").string() + "@0x100' --load " +
                                     (dir / "table.bin").string() + "@" + std::to_string(kTable) +
                                     " --reg PC=0x40 --frames 100000 --printer - 2>" + (dir / "stderr").string());
  std::ifstream errFile(dir / "stderr");
  const std::string err(std::istreambuf_iterator<char>(errFile), {});
  fs::remove_all(dir);

  EXPECT_EQ(r.status, 0) << err;
  EXPECT_EQ(err, "");
  int ok = 0;
  for (size_t at = r.out.find("  OK"); at != std::string::npos; at = r.out.find("  OK", at + 1)) ++ok;
  EXPECT_EQ(ok, 5) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Tests complete"), std::string::npos) << r.out;
}

}  // namespace
