// Big inputs through the real tvcrun: a 1 GiB play file plays with the
// memory of a small one (read as it plays, never whole), and a large
// assembler source assembles to the bytes it always gave.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/big_asm_source.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"

namespace fs = std::filesystem;

namespace {

class TvcrunBigInput : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  struct Run {
    int status = -1;
    long peakKiB = 0;  // the process's largest resident set
  };
  // tvcrun with `args`, its peak memory read from the kernel's account of the ended child.
  static Run Tvcrun(const std::vector<std::string>& args) {
    std::vector<std::string> owned = {TVCRUN_PATH};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Run r;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.peakKiB = usage.ru_maxrss;
    return r;
  }
  std::string Contents(const std::string& name) const {
    std::ifstream f(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  TempDir dir{"kv_big"};
};

// IN A,(59h); LD (1000h),A; JR back: the status byte (tape level in bit 5) as last read.
const std::string kTapeReader("\xDB\x59\x32\x00\x10\x18\xF9", 7);

TEST_F(TvcrunBigInput, AOneGibibytePlayFilePlaysWithFlatMemory) {
  // 8-bit mono: the first megabyte high, the rest a hole in the file (low).
  const size_t loud = 1 << 20;
  std::vector<uint8_t> start = MakeWav(std::vector<uint8_t>(loud, 200));
  const uint64_t total = uint64_t(1) << 30;
  const uint32_t data = static_cast<uint32_t>(total - 44);
  std::memcpy(start.data() + 40, &data, 4);
  const uint32_t riff = static_cast<uint32_t>(total - 8);
  std::memcpy(start.data() + 4, &riff, 4);
  for (const char* name : {"big.wav", "small.wav"}) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(start.data()), start.size());
  }
  fs::resize_file(dir / "big.wav", total);
  std::ofstream(dir / "prog.bin", std::ios::binary) << kTapeReader;

  auto run = [&](const char* tape) {
    return Tvcrun({"--no-rom", "--port", "2=0xB0", "--load", Path("prog.bin") + "@0", "--frames", "50", "--tape",
                   Path(tape), "--dump-mem", Path("status.bin") + "@0x1000:1"});
  };
  const Run small = run("small.wav");
  ASSERT_EQ(small.status, 0);
  const Run big = run("big.wav");
  ASSERT_EQ(big.status, 0);
  EXPECT_EQ(Contents("status.bin")[0] & 0x20, 0x20) << "the program read the file's high samples";
  EXPECT_LT(big.peakKiB - small.peakKiB, 16 * 1024) << "small " << small.peakKiB << " KiB, big " << big.peakKiB << " KiB";
}

// The same figures as the assembler's own test: tvcrun --asm writes the
// bytes the Assembler window gives.
TEST_F(TvcrunBigInput, ALargeAssemblerSourceGivesItsBytes) {
  {
    std::ofstream source(dir / "big.asm");
    for (const std::string& line : BigAssemblerSource()) source << line << "\r\n";
  }
  // One instruction only (a NOP at 0): the program is not run over its own bytes.
  const Run r = Tvcrun({"--no-rom", "--max-instructions", "1", "--port", "2=0x70", "--asm", Path("big.asm"), "--dump-mem",
                        Path("code.bin") + "@0:0xC000"});
  ASSERT_EQ(r.status, 0);
  const std::string code = Contents("code.bin");
  ASSERT_EQ(code.size(), 0xC000u);
  uint64_t h = 1469598103934665603ull;
  for (char c : code) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  EXPECT_EQ(h, kBigSourceRamHash);
}

}  // namespace
