/*
 * Checks the text that --disasm prints on standard output and the exit status for malformed
 * ranges. Standard error is thrown away, so the tests see only the listing and the status.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

ProcessResult Tvcrun(const std::string& args) {
  return RunProcess(std::string(TVCRUN_PATH) + " " + args + " 2>/dev/null");
}

class TvcrunDisasm : public testing::Test {
 protected:
  // The literal passed in must hold no zero byte, since its conversion to std::string would end
  // there.
  std::string Program(const std::string& bytes) {
    const auto file = dir_ / "program.bin";
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  TempDir dir_{"kv_tvcrun_disasm"};
};

// The listing is taken after the run, through the paging the run left.
TEST_F(TvcrunDisasm, PrintsMonitorLinesAfterTheRun) {
  // The number after the colon counts lines, not bytes: four lines cover 1 + 2 + 3 + 4 = 10 bytes,
  // and the closing 3E 0A is not listed. The unknown pair DD DD takes one line. The second range
  // wraps from FFFFh to 0000h.
  const std::string file = Program("\xF5\xDD\xDD\x21\x34\x12\xFD\xCB\xFE\x46\x3E\x0A");
  const ProcessResult r = Tvcrun("--no-rom --port 2=0xB0 --load " + file + "@0x8000 --max-instructions 1"
                       " --disasm 0x8000:4 --disasm 65535:2");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " 8000 PUSH AF\n"
            " 8001 Unknown!>DDDD\n"
            " 8003 LD HL,1234\n"
            " 8006 BIT 0,(IY+$FE)\n"
            " FFFF NOP\n"
            " 0000 NOP\n");
}

TEST_F(TvcrunDisasm, KeepsTheOtherDumpsFirst) {
  const ProcessResult r = Tvcrun("--no-rom --max-instructions 1 --dump-regs --disasm 0:1");
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match only at the start, so the register dump must come first.
  EXPECT_EQ(r.out.rfind("{\"A\":", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("}\n 0000 NOP\n"), std::string::npos) << r.out;
}

TEST_F(TvcrunDisasm, UsageErrors) {
  // In order: no value, no count, an address above FFFFh, a count of zero, a count that is no
  // number, and no address.
  for (const char* bad : {"--disasm", "--disasm 0x8000", "--disasm 0x10000:1", "--disasm 0:0", "--disasm 0:x",
                          "--disasm :5"}) {
    EXPECT_EQ(Tvcrun(std::string("--no-rom --max-instructions 1 ") + bad).status, 2) << bad;
  }
}

}  // namespace
