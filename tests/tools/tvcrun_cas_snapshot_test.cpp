/*
 * Runs the real tvcrun as a separate process to check how program images, snapshots and cartridges
 * travel between files and the machine. A test writes its input files into the fixture's temporary
 * folder, starts tvcrun through Run, then compares the exit status, the dumps and the messages
 * with what it expects. That folder is the only state the runs share: a file written again under
 * the same name replaces the earlier one, so results have to be read before the next run.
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

class TvcrunCasSnapshot : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream f(dir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  // Standard error goes to a file of its own, so r.out holds only what tvcrun prints on standard
  // output and can be parsed as JSON.
  ProcessResult Run(const std::string& args) {
    return RunProcess(std::string(TVCRUN_PATH) + " " + args + " 2>" + Path("stderr"));
  }
  std::string Stderr() {
    std::ifstream f(dir / "stderr");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Flat RAM and a JR to itself at 8000, so frames go by.
  std::string Idle() {
    // 18 FE jumps back over its own two bytes and never ends by itself, so a run that gets going
    // needs a frame limit from the caller. The trailing space lets the caller append options
    // directly.
    return "--no-rom --port 2=0xB0 --load " + Write("idle.bin", {0x18, 0xFE}) + "@0x8000 --reg PC=0x8000 ";
  }

  TempDir dir{"kv_tvcrun_cas"};
};

TEST_F(TvcrunCasSnapshot, AProgramSavedAsCasLoadsIntoAnotherMachine) {
  std::vector<uint8_t> program(300);
  // 13 is odd, so any 256 neighbouring bytes all differ and a copy that lands a few bytes off does
  // not compare equal.
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 13 + 1);
  auto r = Run(Idle() + "--frames 1 --load " + Write("prog.bin", program) + "@0x19EF --save-cas " + Path("p.cas") +
               "@0x19EF:" + std::to_string(0x19EF + 300));
  ASSERT_EQ(r.status, 0) << Stderr();
  const std::vector<uint8_t> cas = Read("p.cas");
  // 144 header bytes come before the 300 program bytes. END is exclusive: 19EFh is the first
  // address saved and 1B1Bh the first one left out.
  ASSERT_EQ(cas.size(), 444u);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), cas.begin() + 144));

  // Injected before the run, or only at the end of its frame.
  const std::string want(reinterpret_cast<const char*>(program.data()), 300);
  struct Case {
    std::string cas;
    int frames;
    bool loaded;
  };
  // Without @FRAME one frame is enough to find the program in memory. With @3 a run of two frames
  // must not show it yet, and a run of three must.
  for (const Case& c : {Case{Path("p.cas"), 1, true}, Case{Path("p.cas") + "@3", 2, false},
                        Case{Path("p.cas") + "@3", 3, true}}) {
    r = Run(Idle() + "--frames " + std::to_string(c.frames) + " --cas " + c.cas + " --dump-mem " + Path("ram") +
            "@0x19EF:300 --dump-mem " + Path("ptr") + "@0x1722:6");
    ASSERT_EQ(r.status, 0) << Stderr();
    const std::vector<uint8_t> ram = Read("ram"), ptr = Read("ptr");
    EXPECT_EQ(std::string(ram.begin(), ram.end()) == want, c.loaded) << c.cas << " " << c.frames;
    if (c.loaded) {
      // Three little-endian words: the start address, zero, and the address just past the last
      // loaded byte.
      EXPECT_EQ(ptr, (std::vector<uint8_t>{0xEF, 0x19, 0, 0, 0x1B, 0x1B})) << c.cas;  // 19EF + 300 = 1B1B
    }
  }
}

TEST_F(TvcrunCasSnapshot, RefusedMediaEndWith1AndUnreadableOnesWith2) {
  // Each snapshot has a single defect: lower.tvs has the full length but a lower-case signature,
  // short.tvs has the right signature but lacks its last byte.
  std::vector<uint8_t> snapshot(246360, 0);
  std::copy_n("kavrilon02", 10, snapshot.begin());
  Write("lower.tvs", snapshot);
  std::copy_n("KAVRILON02", 10, snapshot.begin());
  snapshot.pop_back();
  Write("short.tvs", snapshot);
  // One data byte too many: from 19EFh (6639) to the top of the 64 KiB address space there is room
  // for 65536 - 6639 = 58897 bytes.
  Write("long.cas", std::vector<uint8_t>(144 + 58898, 0));
  struct Row {
    std::string args;
    int status;
    std::string says;
  };
  // Status 2 stands for a malformed option or an input that cannot be read, status 1 for a
  // readable file whose content is refused or an output that cannot be written. The last two rows
  // name a folder that does not exist and set a frame limit, because the idle loop would not stop.
  const Row rows[] = {
      {"--cas " + Path("long.cas"), 1, "more than 58897 data bytes"},
      {"--snapshot " + Path("lower.tvs"), 1, "Snapshot not valid!"},
      {"--snapshot " + Path("short.tvs"), 1, "Snapshot not valid!"},
      {"--cas " + Path("none.cas"), 2, "cannot read"},
      {"--cas " + Path("none.cas") + "@5", 2, "cannot read"},
      {"--cas " + dir.str(), 2, "folder"},
      {"--snapshot " + Path("none.tvs"), 2, "cannot read"},
      {"--cart none.crt --dir " + dir.str(), 2, "cannot read"},
      {"--save-cas " + Path("x.cas"), 2, "FILE@START:END"},
      {"--save-cas " + Path("x.cas") + "@0:0x10000", 2, "too large"},
      {"--cas " + Path("x.cas") + "@99999999999999999999", 2, "too large"},
      {"--frames 1 --save-cas " + Path("no/folder.cas") + "@0:10", 1, "cannot write"},
      {"--frames 1 --save-snapshot " + Path("no/folder.tvs"), 1, "cannot write"},
  };
  for (const Row& row : rows) {
    auto r = Run(Idle() + row.args);
    EXPECT_EQ(r.status, row.status) << row.args;
    const std::string err = Stderr();
    EXPECT_NE(err.find(row.says), std::string::npos) << row.args << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << row.args << ": " << err;
  }
}

TEST_F(TvcrunCasSnapshot, CartridgeIsPluggedInBeforeTheReset) {
  Write("game.crt", {0x3E, 0x5A, 0xFD, 0xF3});  // LD A,5Ah; *BREAK
  // Consecutive program bytes of bank 0 lie 256 bytes apart in this 4 MiB image, so the byte for
  // C001h is at offset 100h and the one for C002h at 200h.
  std::vector<uint8_t> mex(1 << 22, 0);
  mex[0 * 256 + 0] = 0x3E;  // bank 0: LD A,33h; *BREAK
  mex[1 * 256 + 0] = 0x33;
  mex[2 * 256 + 0] = 0xFD;
  mex[3 * 256 + 0] = 0xF3;
  Write("mex4mb.crt", mex);
  // Page 3 shows the cartridge (or expansion bank 0) after the reset.
  for (auto [cart, a] : {std::pair<std::string, int>{"game.crt", 0x5A}, {"mex4mb.crt", 0x33}}) {
    // Execution starts at the bottom of page 3, so A can only get its value from the cartridge's
    // own code; *BREAK then ends the run.
    auto r = Run("--no-rom --dir " + dir.str() + " --cart " + cart + " --reg PC=0xC000 --frames 5 --dump-regs");
    ASSERT_EQ(r.status, 0) << Stderr();
    EXPECT_EQ(nlohmann::json::parse(r.out)["A"], a) << cart;
  }
}

// The same machine run for 2N frames, and for N frames, saved, restored in
// a new process and run for N more: every register and every byte agree.
TEST_F(TvcrunCasSnapshot, ASnapshotRestoresARunningMachineExactly) {
  // 8000: IM 1; LD SP,A000; EI; then a loop that mixes R, memory, IX and both register sets.
  const std::vector<uint8_t> main = {0xED, 0x56, 0x31, 0x00, 0xA0, 0xFB, 0x23, 0xED, 0x5F, 0xAE, 0x16,
                                     0x91, 0x12, 0x1C, 0xDD, 0x09, 0x08, 0xD9, 0x18, 0xF2};
  // 0038: the frame interrupt counts at 9000, acknowledges through port 7 and returns.
  const std::vector<uint8_t> handler = {0xF5, 0x3A, 0x00, 0x90, 0x3C, 0x32, 0x00, 0x90,
                                        0xD3, 0x07, 0xF1, 0xFB, 0xED, 0x4D};
  // The loop jumps back to 8006h, past the set-up code. It sets D to 91h before each store, so its
  // writes stay in 9100h-91FFh, clear of the counter at 9000h, the code, and the stack below
  // A000h.
  const std::string setup = "--no-rom --port 2=0xB0 --load " + Write("main.bin", main) + "@0x8000 --load " +
                            Write("int.bin", handler) + "@0x38 --reg PC=0x8000 ";
  const std::string dumps = " --dump-regs --dump-mem ";
  auto whole = Run(setup + "--frames 24" + dumps + Path("whole.mem") + "@0:0x10000");
  ASSERT_EQ(whole.status, 0) << Stderr();
  auto first = Run(setup + "--frames 12 --save-snapshot " + Path("half.tvs"));
  ASSERT_EQ(first.status, 0) << Stderr();
  EXPECT_EQ(fs::file_size(dir / "half.tvs"), 246360u);
  // No program, register or port is given here: paging, memory and processor state all have to
  // come from the snapshot, or the comparison below fails.
  auto second = Run("--no-rom --snapshot " + Path("half.tvs") + " --frames 12" + dumps + Path("halves.mem") + "@0:0x10000");
  ASSERT_EQ(second.status, 0) << Stderr();

  auto a = nlohmann::json::parse(whole.out), b = nlohmann::json::parse(second.out);
  for (auto* counter : {"cycles", "instructions"}) a.erase(counter), b.erase(counter);  // not part of a snapshot
  EXPECT_EQ(a, b);
  EXPECT_EQ(Read("whole.mem"), Read("halves.mem"));
  EXPECT_EQ(Read("whole.mem")[0x9000], 23);  // one interrupt a frame; the last one still pending
}

TEST_F(TvcrunCasSnapshot, HelpListsTheMediaOptions) {
  auto r = Run("--help");
  ASSERT_EQ(r.status, 0);
  // The forms include the value part, so a change of an option's syntax in the help text fails
  // here too.
  for (const char* form : {"--cas FILE[@FRAME]", "--save-cas FILE@START:END", "--snapshot FILE", "--save-snapshot FILE",
                           "--cart FILE"})
    EXPECT_NE(r.out.find(form), std::string::npos) << form;
}

}  // namespace
