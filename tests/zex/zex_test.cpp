// The instruction exercisers zexdoc and zexall in tvcrun --full-z80 on the
// CP/M stand-in, each cut down to a few groups: zexdoc's on the index
// register's halves, DAA over every value and flag, and the indexed shifts;
// zexall's, which check flag bits 5 and 3 too, where those come from the
// Z80's hidden registers (WZ for BIT n,(HL), the address for the indexed
// BIT, Q for SCF and CCF) or from the block steps' sums. The whole runs
// (all 67 groups, about a minute each) are scripts/zex and scripts/zex zexall.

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

struct Exerciser {
  const char* name;
  std::vector<int> groups;
};

// zexdoc: <inc,dec> ixh; ld <ixh,ixl,iyh,iyl>,nn; ld <b,c,d,e,ixy,a>,<...>;
//   <daa,cpl,scf,ccf>; shift/rotate (<ix,iy>+1).
// zexall: bit n,(<ix,iy>+1); bit n,<b,c,d,e,h,l,(hl),a>; cpi<r>;
//   <daa,cpl,scf,ccf>; ldi<r> (1).
const Exerciser kExercisers[] = {{"zexdoc", {28, 48, 50, 12, 59}}, {"zexall", {8, 9, 11, 12, 54}}};

void PrintTo(const Exerciser& e, std::ostream* os) { *os << e.name; }

class Zex : public testing::TestWithParam<Exerciser> {};

TEST_P(Zex, ChosenGroupsPass) {
  const std::string file = std::string(GetParam().name) + ".com";
  if (!fs::exists(kZex / file)) GTEST_SKIP() << "no exerciser at " << kZex;
  const std::vector<uint8_t> com = ReadFile(kZex / file);
  ASSERT_EQ(com.at(kLoadList - 0x100), 0x21);
  const int kTable = Word(com, kLoadList + 1);
  for (int g = 0; g < kGroups; ++g) ASSERT_NE(Word(com, kTable + 2 * g), 0) << "group " << g;
  ASSERT_EQ(Word(com, kTable + 2 * kGroups), 0);

  std::vector<uint8_t> table;
  for (int g : GetParam().groups) {
    const int w = Word(com, kTable + 2 * g);
    table.push_back(static_cast<uint8_t>(w));
    table.push_back(static_cast<uint8_t>(w >> 8));
  }
  table.push_back(0);
  table.push_back(0);

  const TempDir dir("kv_zex");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "table.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  const ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --no-rom --full-z80 --port 2=0xB0 --load " +
                                     KV_CPM_BIN + "@0 --load '" + (kZex / file).string() + "@0x100' --load " +
                                     (dir / "table.bin").string() + "@" + std::to_string(kTable) +
                                     " --reg PC=0x40 --frames 100000 --printer - 2>" + (dir / "stderr").string());
  std::ifstream errFile(dir / "stderr");
  const std::string err(std::istreambuf_iterator<char>(errFile), {});

  EXPECT_EQ(r.status, 0) << err;
  EXPECT_EQ(err, "");
  int ok = 0;
  for (size_t at = r.out.find("  OK"); at != std::string::npos; at = r.out.find("  OK", at + 1)) ++ok;
  EXPECT_EQ(ok, static_cast<int>(GetParam().groups.size())) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Tests complete"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(, Zex, testing::ValuesIn(kExercisers),
                         [](const testing::TestParamInfo<Exerciser>& info) { return std::string(info.param.name); });

}  // namespace
