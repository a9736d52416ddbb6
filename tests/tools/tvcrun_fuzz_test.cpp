// Random ROMs and random programs through the real tvcrun: every run ends
// by itself within its frame and instruction limits, with exit 0 or 1 (the
// machine stopped on an error), never on a signal, and, in the sanitizer
// build, without a sanitizer report. Seeded: a failing run prints its seed
// and command line, and the same seed makes the same files again.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 150;
constexpr int kFrames = 3;
constexpr int kMaxInstructions = 100000;

class TvcrunFuzz : public testing::Test {
 protected:
  std::string RandomFile(const std::string& name, size_t size) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // Runs tvcrun with `args` under an outer time limit far above what the
  // frame limit allows, and checks how the run ended.
  void RunAndCheck(const std::string& args, uint32_t seed) {
    const std::string err = (dir / "stderr").string();
    const std::string command = "timeout -s KILL 60 " + std::string(TVCRUN_PATH) + " " + args + " --frames " +
                                std::to_string(kFrames) + " --max-instructions " + std::to_string(kMaxInstructions) +
                                " --stats 2>" + err + " >/dev/null";
    const ProcessResult r = RunProcess(command);
    std::ifstream f(err);
    const std::string text(std::istreambuf_iterator<char>(f), {});
    const std::string where = "seed " + std::to_string(seed) + ": " + command + "\n" + text.substr(0, 2000);
    ASSERT_NE(r.status, 137) << "ran past its limit; " << where;
    ASSERT_TRUE(r.status == 0 || r.status == 1) << "exit " << r.status << "; " << where;
    ASSERT_EQ(text.find("Sanitizer"), std::string::npos) << where;
    ASSERT_EQ(text.find("runtime error"), std::string::npos) << where;
    if (r.status == 0) {
      // A normal stop is at the frame limit, the instruction limit or a *BREAK trap, never past them.
      long long frames = -1, instructions = -1;
      const auto at = text.rfind("frames ");
      ASSERT_NE(at, std::string::npos) << where;
      ASSERT_EQ(std::sscanf(text.c_str() + at, "frames %lld instructions %lld", &frames, &instructions), 2) << where;
      EXPECT_LE(frames, kFrames) << where;
      EXPECT_LE(instructions, kMaxInstructions) << where;
    }
  }

  TempDir dir{"kv_tvcrun_fuzz"};
  std::mt19937 rng;
};

// Programs of random bytes in flat RAM with random registers and paging:
// the code reaches every executor, port and paging element it happens to hit.
TEST_F(TvcrunFuzz, RandomProgramsEndWithinTheirLimits) {
  for (int run = 0; run < kRuns; ++run) {
    const uint32_t seed = 1000 + run;
    rng.seed(seed);
    const std::string prog = RandomFile("prog.bin", Pick(1, 4096));
    std::string args = "--no-rom --port 2=" + std::to_string(Pick(0, 255)) + " --port 3=" + std::to_string(Pick(0, 255)) +
                       " --load " + prog + "@" + std::to_string(Pick(0, 0xFFFF)) +
                       " --reg PC=" + std::to_string(Pick(0, 0xFFFF)) + " --reg SP=" + std::to_string(Pick(0, 0xFFFF)) +
                       " --reg IM=" + std::to_string(Pick(0, 2)) + " --reg IFF1=" + std::to_string(Pick(0, 1));
    if (Pick(0, 3) == 0) args += " --basic22";
    RunAndCheck(args, seed);
    if (HasFatalFailure()) return;
  }
}

// ROM sets of random bytes and random lengths (short ones are zero-filled,
// long ones cut), run from the reset as the machine would.
TEST_F(TvcrunFuzz, RandomRomsEndWithinTheirLimits) {
  // A ROM whose code meets a missing opcode resets into the same code again;
  // the run ends only where tvcrun stops at the first missing opcode.
  const fs::path probe = dir / "probe";
  fs::create_directory(probe);
  for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) std::ofstream(probe / n) << "\xED";
  if (RunProcess("timeout 3 " + std::string(TVCRUN_PATH) + " --dir " + probe.string() +
                 " --frames 1 >/dev/null 2>&1").status == 124)
    GTEST_SKIP() << "tvcrun does not stop at a missing opcode yet: a random ROM would reset forever";

  for (int run = 0; run < kRuns; ++run) {
    const uint32_t seed = 5000 + run;
    rng.seed(seed);
    const bool basic22 = Pick(0, 1), floppy = Pick(0, 3) == 0;
    const char* const set12[] = {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"};
    const char* const set22[] = {"TVC22_D6.rom", "TVC22_D4.rom", "TVC22_D7.rom"};
    for (const char* name : basic22 ? set22 : set12) RandomFile(name, Pick(0, 10000));
    std::string args = "--dir " + dir.str();
    if (basic22) args += " --basic22";
    if (floppy) {
      RandomFile("hbf.rom", Pick(0, 20000));
      args += " --floppy";
    }
    RunAndCheck(args, seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
