/*
 * Runs the tvcrun program as a child process and checks its exit status, its output and its error
 * text. The fixture puts input files into a temporary folder, runs the command line with stderr
 * sent to a file there, and reads that file back on request. Register and port dumps come back on
 * standard output and are parsed as JSON. Every run writes the same error file, so the error text
 * belongs to the latest run and must be read before the next.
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

class Tvcrun : public testing::Test {
 protected:
  // Returns the full path for use on the command line. The name may hold a subfolder, as in
  // "roms/TVC12_D4.rom", but that folder must exist already, since opening a stream creates none.
  // The stream closes on return, so the bytes are on file before a run reads them.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  }
  // The arguments go unquoted into a shell command line, so a space in a path would split it in
  // two.
  ProcessResult Run(const std::string& args) {
    return RunProcess(std::string(TVCRUN_PATH) + " " + args + " 2>" + (dir / "stderr").string());
  }
  std::string Stderr() {
    std::ifstream f(dir / "stderr");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  TempDir dir{"kv_tvcrun"};
};

// LD A,42h; LD BC,1234h; OUT (1),A; LD A,7Fh; OUT (6),A (printer strobe); LD A,42h; *BREAK
const std::vector<uint8_t> kProgram = {0x3E, 0x42, 0x01, 0x34, 0x12, 0xD3, 0x01, 0x3E, 0x7F,
                                       0xD3, 0x06, 0x3E, 0x42, 0xFD, 0xF3};

TEST_F(Tvcrun, RunsAProgramToItsBreakTrapAndPrintsTheRegisters) {
  const std::string prog = Write("prog.bin", kProgram);
  const std::string printed = (dir / "printer.out").string();
  // --frames only guards against a run that never reaches the trap.
  auto r = Run("--no-rom --frames 100 --port 2=0xB0 --load " + prog + "@0x8000 --reg PC=0x8000 --reg SP=0xA000 --reg IX=4660 " +
               "--printer " + printed + " --dump-regs --dump-mem " + (dir / "mem.bin").string() + "@0x8000:4");
  ASSERT_EQ(r.status, 0) << Stderr();
  auto regs = nlohmann::json::parse(r.out);
  EXPECT_EQ(regs["A"], 0x42);
  EXPECT_EQ(regs["B"], 0x12);
  EXPECT_EQ(regs["C"], 0x34);
  // 4660 is 0x1234: this register is given in decimal and the others in hex, so both forms of
  // number are covered.
  EXPECT_EQ(regs["IX"], 4660);
  EXPECT_EQ(regs["SP"], 0xA000);
  EXPECT_EQ(regs["PC"], 0x800F);  // past the trap
  // LD and OUT leave the flags alone, so F still holds the value it started with.
  EXPECT_EQ(regs["F"], 0xFF);
  EXPECT_EQ(regs["F'"], 0xFF);
  EXPECT_EQ(regs["instructions"], 7);
  // One term for each of the six instructions before the trap, 53 T-states in all. The trap counts
  // among the 7 instructions but adds no cycles.
  EXPECT_EQ(regs["cycles"], 7 + 10 + 11 + 7 + 11 + 7);
  std::ifstream p(printed, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(p), {}), "B");
  std::ifstream mem(dir / "mem.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mem), {}), std::string("\x3E\x42\x01\x34", 4));
}

TEST_F(Tvcrun, StopsAfterFramesOrInstructions) {
  const std::string loop = Write("loop.bin", {0x18, 0xFE});  // JR to itself: 12 T-states
  // No PC is given: the loop is loaded at 0, where the run starts.
  auto r = Run("--no-rom --port 2=0xB0 --load " + loop + "@0 --frames 3 --dump-regs --dump-ports --stats");
  ASSERT_EQ(r.status, 0) << Stderr();
  // The register dump is the first line and the port dump follows it, so the output is split at
  // the first newline.
  const auto nl = r.out.find('\n');
  auto regs = nlohmann::json::parse(r.out.substr(0, nl));
  // 187500 T-states are exactly 15625 jumps of 12, so a jump ends just where the third frame does.
  // A single frame would not divide evenly: 62500 / 12 leaves 4.
  EXPECT_EQ(regs["cycles"], 3 * 62500);
  auto ports = nlohmann::json::parse(r.out.substr(nl + 1));
  ASSERT_EQ(ports.size(), 256u);
  EXPECT_EQ(ports[2], 0xB0);
  EXPECT_NE(Stderr().find("frames 3 instructions"), std::string::npos);

  r = Run("--no-rom --port 2=0xB0 --load " + loop + "@0 --max-instructions 1000 --dump-regs");
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_EQ(nlohmann::json::parse(r.out)["instructions"], 1000);
  EXPECT_EQ(nlohmann::json::parse(r.out)["cycles"], 12000);
}

// LD IY,1234h; LD A,IYH; *BREAK: runs with --full-z80, is a missing opcode without.
TEST_F(Tvcrun, FullZ80RunsTheUndocumentedForms) {
  const std::string prog = Write("iyh.bin", {0xFD, 0x21, 0x34, 0x12, 0xFD, 0x7C, 0xFD, 0xF3});
  const std::string args = "--no-rom --frames 2 --port 2=0xB0 --load " + prog + "@0x8000 --reg PC=0x8000 --dump-regs";
  auto r = Run("--full-z80 " + args);
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_EQ(nlohmann::json::parse(r.out)["A"], 0x12);
  // 4 + 2 + 2 bytes: the PC stands past the trap.
  EXPECT_EQ(nlohmann::json::parse(r.out)["PC"], 0x8008);
  EXPECT_EQ(Stderr(), "");
  r = Run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(Stderr().find("Missing OP 2"), std::string::npos) << Stderr();
}

TEST_F(Tvcrun, UsageErrorsAndFatalErrors) {
  struct Row {
    std::string args;
    int status;
  };
  // Status 2 is for a command line that cannot be used, an unreadable --load file included; status
  // 1 is for a failure after it was accepted. The row with the missing ROM files must stay last,
  // because the check after the loop reads the error text of the last run.
  const Row rows[] = {
      {"--bogus", 2},
      {"--full-z80 --full-z80", 2},
      {"--frames", 2},
      {"--frames 0", 2},
      {"--port 2", 2},
      {"--port 256=1", 2},
      {"--reg Q=1", 2},
      {"--reg A=256", 2},
      {"--reg IM=3", 2},
      {"--load /nonexistent/file.bin@0", 2},
      {"--load x.bin", 2},
      {"--dump-mem out@0x10000:1", 2},
      {"--frames 0x1g", 2},
      {"--type abc", 2},
      {"--type @5", 2},
      {"--type ab@-1", 2},
      {"--dir " + dir.str() + " --frames 1", 1},  // no ROM files there
  };
  for (const Row& row : rows) {
    auto r = Run(row.args);
    EXPECT_EQ(r.status, row.status) << row.args;
    const std::string err = Stderr();
    // One newline means a single line of message, with no usage text after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << row.args << ": " << err;
  }
  EXPECT_NE(Stderr().find("Rom File error: TVC12_D4.rom"), std::string::npos);
}

// A run that meets an error of the machine fails: the first missing opcode
// (here the system ROM's first instruction, which would otherwise reset and
// meet it again for ever) and an interrupt taken in mode 2.
TEST_F(Tvcrun, MachineErrorsEndTheRunWithExitOne) {
  std::vector<uint8_t> rom(8192, 0);
  rom[0] = 0xED;
  rom[1] = 0x00;
  Write("TVC12_D4.rom", rom);
  // Zeros complete the ROM set, so the run gets past the file lookup and reaches the bad opcode.
  Write("TVC12_D3.rom", std::vector<uint8_t>(8192, 0));
  Write("TVC12_D7.rom", std::vector<uint8_t>(8192, 0));
  struct Row {
    std::string args, says;
  } rows[] = {
      {"--dir " + dir.str() + " --frames 1000000", "Missing OP at 0000h: ED 00"},
      {"--no-rom --port 2=0xB0 --reg IM=2 --reg IFF1=1 --frames 1000000", "IM MODE 0 or 2 not allowed!"},
  };
  // The frame limit is far beyond what either run needs; the error has to end it.
  for (const Row& r : rows) {
    auto result = Run(r.args + " --dump-regs");
    EXPECT_EQ(result.status, 1) << r.args;
    EXPECT_NE(Stderr().find(r.says), std::string::npos) << Stderr();
    EXPECT_TRUE(result.out.empty()) << r.args;  // a failed run reports nothing
  }
}

// Without ROM files the message says where they were looked for and what to do.
TEST_F(Tvcrun, MissingRomFilesSayWhatToDo) {
  struct Case {
    std::string args, line;
  };
  // The message names the absolute folder without a trailing slash, even when --dir was given with
  // one, as in the first case.
  const std::string folder = fs::absolute(dir).lexically_normal().string();
  // Left empty, so the third case shows that the lookup went to --rom-dir. The floppy case already
  // has --no-rom and still lacks hbf.rom, so its advice leaves that option out.
  fs::create_directory(dir / "roms");
  const Case cases[] = {
      {"--dir " + dir.str() + "/ --frames 1",
       "Error: Rom File error: TVC12_D4.rom (looked in " + folder +
           "; use --rom-dir or --dir FOLDER with the machine's ROM files, or --no-rom)\n"},
      {"--dir " + dir.str() + " --no-rom --floppy --frames 1",
       "Error: Rom File error: hbf.rom (looked in " + folder +
           "; use --rom-dir or --dir FOLDER with the machine's ROM files)\n"},
      {"--dir " + dir.str() + " --rom-dir " + (dir / "roms").string() + " --frames 1",
       "Error: Rom File error: TVC12_D4.rom (looked in " + folder +
           "/roms; use --rom-dir or --dir FOLDER with the machine's ROM files, or --no-rom)\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args).status, 1) << c.args;
    EXPECT_EQ(Stderr(), c.line) << c.args;
  }
}

// --rom-dir reads the ROM set (and hbf.rom) from its folder; --dir stays
// the folder of everything else.
TEST_F(Tvcrun, RomFilesFromTheirOwnFolder) {
  fs::create_directory(dir / "roms");
  fs::create_directory(dir / "work");
  std::vector<uint8_t> sys(8192, 0);
  const uint8_t program[] = {0x3E, 0x5A, 0xFD, 0xF3};  // LD A,5Ah; *BREAK
  std::copy(std::begin(program), std::end(program), sys.begin());
  Write("roms/TVC12_D4.rom", sys);
  Write("roms/TVC12_D3.rom", std::vector<uint8_t>(8192, 0));
  Write("roms/TVC12_D7.rom", std::vector<uint8_t>(8192, 0));
  // The work folder is empty, so the ROM files can only come from --rom-dir. No PC is given
  // either: the program runs from the start of the system ROM.
  const auto r = Run("--dir " + (dir / "work").string() + " --rom-dir " + (dir / "roms").string() +
                     " --frames 5 --dump-regs");
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_EQ(nlohmann::json::parse(r.out)["A"], 0x5A);
}

// --asm assembles as the window does: after --port and --load, with the
// paging register at 0x70 during the assembly and as it was afterwards.
TEST_F(Tvcrun, AssemblesASourceBeforeTheRun) {
  // Written empty just to get the path; the next line fills in the source.
  const std::string src = Write("prog.asm", {});
  std::ofstream(src, std::ios::binary) << "org 32768\r\nld a,42\r\nstart:\r\njr @go\r\nnop\r\ngo:\r\n*break\r\n";
  // These bytes lie where the program is assembled. Were they loaded after the assembly, they
  // would overwrite the ld a,42 and the jump.
  const std::string loaded = Write("load.bin", {0x00, 0x00, 0x00, 0x77});
  auto r = Run("--no-rom --frames 10 --port 2=0xB0 --load " + loaded + "@32768 --asm " + src +
               " --reg PC=32768 --dump-regs --dump-ports");
  ASSERT_EQ(r.status, 0) << Stderr();
  const auto nl = r.out.find('\n');
  auto regs = nlohmann::json::parse(r.out.substr(0, nl));
  EXPECT_EQ(regs["A"], 42);
  // ld, jr, nop and *break take 2 + 2 + 1 + 2 bytes.
  EXPECT_EQ(regs["PC"], 32768 + 7);
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(nl + 1))[2], 0xB0);

  // 300 does not fit in 8 bits. Lines count from 1, and this source ends them with a bare newline
  // where the first used CR LF.
  std::ofstream(src, std::ios::binary) << "org 32768\nnop\nld a,300\n";
  r = Run("--no-rom --frames 1 --asm " + src);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(Stderr().find("line 3: Precomp error: ld a,300"), std::string::npos) << Stderr();

  // A folder given as the source cannot be read, which is status 2, unlike the status 1 of a
  // source that fails to assemble.
  r = Run("--no-rom --frames 1 --asm " + dir.str());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(Stderr().find("--asm: cannot read"), std::string::npos) << Stderr();
}

}  // namespace
