/*
 * Checks tvcrun's debugging options against one small program whose every step is known: B counts
 * from 5 to 1 and each pass stores it at 9000h, reads it back, writes port 1 and reads port 5Ah.
 * SetUp puts the program and its symbol file into the temporary folder, and Run starts it at 8000h
 * with the options under test. The tests then compare the final registers, the dumps, the trace
 * and the exact text on standard error, so a change to the program's bytes shifts nearly every
 * expected value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// 8000 LD B,5 / LOOP: LD A,B / LD (9000h),A / LD HL,9000h / LD C,(HL) / OUT (1),A / IN A,(5Ah) /
// DJNZ LOOP / *BREAK
const std::vector<uint8_t> kLoop = {0x06, 0x05, 0x78, 0x32, 0x00, 0x90, 0x21, 0x00, 0x90, 0x4E,
                                    0xD3, 0x01, 0xDB, 0x5A, 0x10, 0xF2, 0xFD, 0xF3};

class TvcrunDebug : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without its
    // folder.
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "loop.bin", std::ios::binary).write(reinterpret_cast<const char*>(kLoop.data()), kLoop.size());
    // One definition a line: name, tab, EQU, tab, then a hexadecimal value with a leading 0 and a
    // closing H.
    std::ofstream(dir / "loop.sym") << "START\tEQU\t08000H\nLOOP\tEQU\t08002H\nDATA\tEQU\t09000H\n";
  }

  ProcessResult Run(const std::string& args) {
    return RunProcess(std::string(TVCRUN_PATH) + " --no-rom --frames 20 --port 2=0xB0 --load " +
                      (dir / "loop.bin").string() + "@0x8000 --reg PC=0x8000 " + args + " 2>" +
                      (dir / "stderr").string());
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string Sym() { return "--symbols " + (dir / "loop.sym").string() + " "; }

  TempDir dir{"kv_tvcrun_debug"};
};

TEST_F(TvcrunDebug, BreaksAndWatchesStopAtTheExactInstructionAndSayWhy) {
  struct Row {
    std::string args;
    int pc, b;
    std::string said;  // the one line on standard error; empty: the run reached its trap
  };
  // A breakpoint stops before its instruction, so PC is the break address. A watch stops after the
  // access: the write at 8003h leaves PC at 8006h, while the message names 8003h. Hits count
  // passes: the third arrival at 8002h has B = 3, and the fifth read of port 5Ah has B = 1 because
  // DJNZ has not run yet. A run that reaches *BREAK ends with PC = 8012h and B = 0.
  const std::vector<Row> rows = {
      {"--break 0x8009", 0x8009, 5, "tvcrun: stopped: breakpoint 1 at 8009h\n"},
      {"--break 0x8002:B==3", 0x8002, 3, "tvcrun: stopped: breakpoint 1 at 8002h: B==3\n"},
      {"--break '0x800E:(HL)==2&&SP>0x8000'", 0x800E, 2,
       "tvcrun: stopped: breakpoint 1 at 800Eh: (HL)==2&&SP>0x8000\n"},
      {"--break 0x8002 --hits 3", 0x8002, 3, "tvcrun: stopped: breakpoint 1 at 8002h (hit 3)\n"},
      {Sym() + "--break LOOP:B==1", 0x8002, 1, "tvcrun: stopped: breakpoint 1 at 8002h: B==1\n"},
      {"--watch write:0x9000", 0x8006, 5, "tvcrun: stopped: write of 05h to 9000h at 8003h\n"},
      {"--watch read:0x8F00-0x9000 --hits 2", 0x800A, 4, "tvcrun: stopped: read of 04h from 9000h at 8009h (hit 2)\n"},
      {Sym() + "--watch rw:DATA", 0x8006, 5, "tvcrun: stopped: write of 05h to 9000h at 8003h\n"},
      {"--watch write:0xA000-0xAFFF", 0x8012, 0, ""},
      {"--watch-port out:1", 0x800C, 5, "tvcrun: stopped: out of 05h to port 01h at 800Ah\n"},
      {"--watch-port in:0x50-0x5F --hits 5", 0x800E, 1, "tvcrun: stopped: in of F3h from port 5Ah at 800Ch (hit 5)\n"},
      {"--watch-port io:0x5A --hits 2", 0x800E, 4, "tvcrun: stopped: in of F3h from port 5Ah at 800Ch (hit 2)\n"},
      {"--watch-port out:2-255", 0x8012, 0, ""},
  };
  for (const Row& r : rows) {
    const std::string dump = (dir / "data.bin").string();
    // A dump left by the previous row would satisfy the existence check below even if this run
    // wrote none.
    fs::remove(dump);
    const ProcessResult p = Run(r.args + " --dump-regs --dump-mem " + dump + "@0x9000:1");
    ASSERT_EQ(p.status, 0) << r.args << ": " << Read("stderr");
    const auto regs = nlohmann::json::parse(p.out);
    EXPECT_EQ(regs["PC"], r.pc) << r.args;
    EXPECT_EQ(regs["B"], r.b) << r.args;
    EXPECT_EQ(Read("stderr"), r.said) << r.args;
    EXPECT_TRUE(fs::exists(dump)) << "a stop ends the run normally, with its dumps: " << r.args;
  }
}

TEST_F(TvcrunDebug, BadExpressionsAndUnknownNamesAreUsageErrors) {
  struct Row {
    std::string args, said;
  };
  // The last row loads the program itself as a symbol file: its first bytes 06 05 78 32 appear in
  // the message as two control characters, then x2. The expected text stops before the zero byte
  // that follows.
  const std::vector<Row> rows = {
      {"--break 0x8002:B==", "tvcrun: --break 0x8002:B==: condition B==: the expression ends too early\n"},
      {"--break NOWHERE", "tvcrun: --break NOWHERE: unknown symbol NOWHERE\n"},
      {"--break 0x8002:Q==1", "tvcrun: --break 0x8002:Q==1: condition Q==1: unknown symbol Q\n"},
      {"--watch write:0x9000-0x8000", "tvcrun: --watch 0x9000-0x8000: the range 0x9000-0x8000 ends before it starts\n"},
      {"--watch-port out:0x100", "tvcrun: --watch-port 0x100: 0x100 is out of range (at most 00FFh)\n"},
      {"--watch peek:0x9000", "tvcrun: --watch peek:0x9000: needs read|write|rw:ADDR[-END]\n"},
      {"--disasm NOWHERE:3", "tvcrun: --disasm NOWHERE:3: \"NOWHERE\" is not a number\n"},
      {"--symbols " + (dir / "loop.bin").string(), "tvcrun: --symbols " + (dir / "loop.bin").string() +
                                                       ": line 1 is no symbol definition: \x06\x05x2"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Run(r.args).status, 2) << r.args;
    // Only the beginning is compared, because a message may go on after the expected text, as with
    // the quoted binary line.
    EXPECT_EQ(Read("stderr").substr(0, r.said.size()), r.said) << r.args;
  }
}

TEST_F(TvcrunDebug, SymbolsNameTheListingAndStandForAddresses) {
  // START and DATA stand for addresses in the options, and the listing puts DATA in place of 9000h
  // in both operands. The dumped byte is 1, the value of B stored on the last pass.
  const ProcessResult p = Run(Sym() + "--disasm START:4 --dump-mem " + (dir / "d.bin").string() + "@DATA:1");
  ASSERT_EQ(p.status, 0) << Read("stderr");
  EXPECT_EQ(p.out, " 8000 START: LD B,05\n 8002 LOOP: LD A,B\n 8003 LD (DATA),A\n 8006 LD HL,DATA\n");
  EXPECT_EQ(Read("d.bin"), "\x01");
}

TEST_F(TvcrunDebug, TraceWritesTheInstructionsOfItsRange) {
  const std::string trace = (dir / "run.trace").string();
  // The range holds only the *BREAK at 8010h, so one line is expected. It shows B = 0 after the
  // last DJNZ, C = 1 from the last read of 9000h and A = F3h from port 5Ah; registers the program
  // never sets still read FFFF.
  ASSERT_EQ(Run("--trace " + trace + "@0x8010-0x8011").status, 0) << Read("stderr");
  EXPECT_EQ(Read("run.trace"),
            "8010  FD F3       *BREAK               AF=F3FF BC=0001 DE=FFFF HL=9000 IX=FFFF IY=FFFF SP=FFFF\n");
  // Without a range all 37 executed instructions qualify, at about 95 bytes a line, so 200 bytes
  // run out after a few lines. Reaching the limit is no error: the run still ends with status 0,
  // and the file closes with a note.
  ASSERT_EQ(Run("--trace " + trace + " --trace-limit 200").status, 0) << Read("stderr");
  const std::string cut = Read("run.trace");
  EXPECT_EQ(cut.substr(0, 4), "8000");
  EXPECT_NE(cut.find("trace ends here: the size limit of 200 bytes is reached\n"), std::string::npos);
}

}  // namespace
