// tvcrun against hostile input: bad command lines and odd files end with a
// usage error (exit 2) or the machine's own error (exit 1) in one line and
// never hang; a full disk or a full standard output is a failure (exit 1)
// that leaves the old output file as it was.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "tools/tvcrun_options.h"

namespace fs = std::filesystem;

namespace {

// R6 = 30 (a picture of 240 rows); LD A,42h; OUT (1),A; LD A,7Fh; OUT (6),A (printer strobe); *BREAK
const std::string kPrinting("\x3E\x06\xD3\x70\x3E\x1E\xD3\x71\x3E\x42\xD3\x01\x3E\x7F\xD3\x06\xFD\xF3", 18);
const std::string kFlat = "--no-rom --frames 5 --port 2=0xB0 ";

class TvcrunBadInput : public testing::Test {
 protected:
  // The full disk goes before its folder does.
  void TearDown() override {
    if (mounted) umount2(full.c_str(), MNT_DETACH);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Contents(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Standard error into `out`; a run that would block is ended by timeout (status 124).
  static ProcessResult Run(const std::string& args, const std::string& prefix = "") {
    return RunProcess(prefix + "timeout 20 " + TVCRUN_PATH + " " + args + " 2>&1 >/dev/null");
  }

  TempDir dir{"kv_tvcrun_bad"};
  fs::path full;
  bool mounted = false;
};

TEST_F(TvcrunBadInput, BadCommandLinesAndFilesSayWhatIsWrongInOneLine) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const std::string prog = Write("prog.bin", kPrinting);
  Write("long.bin", std::string(65537, '\0'));
  Write("whole.bin", std::string(65536, '\0'));
  Write("big.map", std::string((1 << 20) + 1, ' '));
  // A ROM folder whose system ROM is a FIFO, and one whose floppy ROM is.
  fs::create_directory(dir / "roms");
  for (const char* n : {"TVC12_D3.rom", "TVC12_D7.rom"}) Write(std::string("roms/") + n, "");
  ASSERT_EQ(mkfifo(Path("roms/TVC12_D4.rom").c_str(), 0600), 0);
  fs::create_directory(dir / "floppy");
  for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) Write(std::string("floppy/") + n, "");
  fs::create_directory(dir / "floppy" / "hbf.rom");

  const std::string fifo = Path("fifo"), folder = Path("folder");
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"--load " + folder + "@0", 2, "--load: cannot read " + folder + ": is a folder, not a regular file"},
      {"--load " + fifo + "@0", 2, "--load: cannot read " + fifo + ": not a regular file"},
      {"--load /dev/zero@0", 2, "--load: cannot read /dev/zero: not a regular file"},
      {"--load " + Path("long.bin") + "@0", 2, "longer than 65536 bytes"},
      {"--load " + Path("missing") + "@0", 2, "No such file or directory"},
      // The key map, the source and the symbols as the windows read them.
      {"--key-map " + fifo, 2, "--key-map: cannot read " + fifo + ": not a regular file"},
      {"--key-map " + Path("big.map"), 2, "--key-map: cannot read " + Path("big.map") + ": longer than 1048576 bytes"},
      {"--asm " + fifo, 2, "--asm: cannot read " + fifo + ": not a regular file"},
      {"--symbols " + folder, 2, "--symbols: cannot read " + folder + ": is a folder, not a regular file"},
      {"--dir " + prog, 2, "--dir " + prog + ": not a folder"},
      {"--dir " + Path("missing"), 2, ": not a folder"},
      {"--rom-dir " + prog, 2, "--rom-dir " + prog + ": not a folder"},
      {"--frames 1 --frames 2", 2, "--frames given twice; it takes one value"},
      {"--dir . --dir .", 2, "--dir given twice"},
      {"--screenshot a.png --screenshot b.png", 2, "--screenshot given twice"},
      {"--printer a --printer b", 2, "--printer given twice"},
      {"--frames 99999999999999999999", 2, "is too large"},
      {"--max-instructions 0x80000000", 2, "is too large (at most 2147483647)"},
      {"--frames 0", 2, "is too small (at least 1)"},
      {"--gdb port", 2, "--gdb port: the port must be a number 0..65535"},
      {"--dzrp 127.0.0.1:65536", 2, "the port must be a number 0..65535"},
      {"--dzrp :4000", 2, "no address before the colon"},
      {"--gdb 4000 --dzrp 4001", 2, "--gdb and --dzrp: one remote debugger at a time"},
      {"--gdb 256.0.0.1:0", 1, "tvcrun: --gdb 256.0.0.1: "},
      {"--screenshot " + folder, 2, "--screenshot: cannot write " + folder + ": is a folder, not a regular file"},
      {"--border /dev/full", 2, "--border: cannot write /dev/full: not a regular file"},
      {"--dump-mem " + fifo + "@0:1", 2, "--dump-mem: cannot write " + fifo + ": not a regular file"},
      {"--printer " + fifo, 2, "cannot write " + fifo + ": not a regular file"},
      // The saves made after the run are checked before it like every other output.
      {"--save-cas /dev/full@0:10", 2, "--save-cas: cannot write /dev/full: not a regular file"},
      {"--save-snapshot " + folder, 2, "--save-snapshot: cannot write " + folder + ": is a folder, not a regular file"},
      {"--wav " + fifo, 2, "--wav: cannot write " + fifo + ": not a regular file"},
      {"--saa-wav /dev/full", 2, "--saa-wav: cannot write /dev/full: not a regular file"},
      {"--dir " + Path("roms") + " --frames 1", 1, "Rom File error: TVC12_D4.rom"},
      {"--dir " + Path("floppy") + " --floppy --frames 1", 1, "Rom File error: hbf.rom"},
      // The limits themselves are fine: 65536 bytes fill the address space once.
      {kFlat + "--load " + Path("whole.bin") + "@0x10 --load " + prog + "@0", 0, ""},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.message.empty() ? 0 : 1) << c.args << "\n" << r.out;
  }
}

// Only the options of the list may be given more than once; every
// other option that takes a value is refused the second time.
TEST(TvcrunOptionTable, OnlyTheListOptionsRepeatAndHelpListsEveryOption) {
  const std::map<std::string, std::string> sample = {
      {"DIR", "."},           {"N=V", "1=2"},       {"FILE@ADDR", "f@0"},        {"NAME=V", "A=1"},
      {"N", "1"},             {"FILE", "f"},        {"FILE.png", "f.png"},       {"START:COUNT", "0:1"},
      {"FILE@START:LEN", "f@0:1"}, {"FRAME:CODE:down|up", "1:65:down"}, {"TEXT@FRAME", "ab@1"},
      {"FILE[@FRAME]", "f@1"}, {"FILE@START:END", "f@0:1"}, {"DEVICE", "/dev/ttyS0"}, {"MODE", "1200,n,7,1"},
      {"FRAME:LINE:down|up", "1:fire:down"}, {"MAP", "us"}, {"FILE@SECONDS", "f.gif@1"},
      {"N@FRAME", "1@2"},    {"S", "5"}, {"[HOST:]PORT", "4000"},
      {"ADDR[:COND]", "0x8000:B==3"}, {"read|write|rw:ADDR[-END]", "rw:0x9000-0x90FF"},
      {"in|out|io:PORT[-END]", "out:0x5A"}, {"FILE[@START-END]", "t.txt@0-0x100"}, {"BYTES", "1000"}};
  const std::set<std::string> repeatable = {"--port", "--load",   "--reg",   "--key",        "--dump-mem",
                                            "--disasm", "--cas",  "--type",  "--joy",        "--rewind",
                                            "--break", "--watch", "--watch-port"};
  const std::string help = TvcrunHelp();
  for (const std::string& name : TvcrunOptionNames()) {
    EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
    std::string error;
    std::vector<std::string> args{name};
    if (!ParseTvcrunOptions(args, error)) {  // takes a value: find its form in the help line
      const auto at = help.find("  " + name + " ") + name.size() + 3;
      const std::string form = help.substr(at, help.find_first_of(" \n", at) - at);
      ASSERT_TRUE(sample.count(form)) << "no sample value for " << name << " " << form;
      args.push_back(sample.at(form));
    }
    std::vector<std::string> twice = args;
    twice.insert(twice.end(), args.begin(), args.end());
    const bool accepted = ParseTvcrunOptions(twice, error).has_value();
    EXPECT_EQ(accepted, repeatable.count(name) == 1) << name << ": " << error;
    if (!accepted) {
      EXPECT_EQ(error, name + " given twice; it takes one value");
    }
  }

  const ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, help);
}

// Every output option on a full disk: exit 1, "cannot write <file>: <reason>",
// the old file as it was and no temporary file left. The full disk is a tmpfs
// filled to the brim where the test may mount one, and a file-size limit of
// zero (writes fail with EFBIG) everywhere.
TEST_F(TvcrunBadInput, AFullDiskFailsEveryOutputAndKeepsTheOldFile) {
  const std::string prog = Write("prog.bin", kPrinting);
  struct Disk {
    fs::path folder;
    std::string prefix, reason;
  };
  // The old file fills its last block, so that even the printer's one appended byte needs a new one.
  const std::string old(4096, 'o');
  // The limit holds only for tvcrun, so the old file is written beforehand.
  std::vector<Disk> disks = {{dir / "limited", "trap '' XFSZ; ulimit -f 0; ", "File too large"}};
  fs::create_directory(disks[0].folder);
  std::ofstream(disks[0].folder / "out") << old;
  full = dir / "full";
  fs::create_directory(full);
  if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") == 0) {
    mounted = true;
    std::ofstream(full / "out") << old;
    std::ofstream filler(full / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
    disks.push_back({full, "", "No space left on device"});
  } else {
    std::cout << "no tmpfs can be mounted here; only the file-size limit stands in for a full disk\n";
  }
  for (const Disk& disk : disks) {
    const std::string out = (disk.folder / "out").string();
    for (const std::string& option : {"--screenshot " + out, "--border " + out, "--dump-mem " + out + "@0:4096",
                                      "--printer " + out, "--save-cas " + out + "@0x19EF:0x3000",
                                      "--save-snapshot " + out}) {
      const ProcessResult r = Run(kFlat + "--load " + prog + "@0 " + option, disk.prefix);
      EXPECT_EQ(r.status, 1) << option << "\n" << r.out;
      EXPECT_EQ(r.out, "tvcrun: cannot write " + out + ": " + disk.reason + "\n") << option;
      EXPECT_EQ(Contents(out), old) << option;
      for (const auto& e : fs::directory_iterator(disk.folder))
        EXPECT_TRUE(e.path().filename() == "out" || e.path().filename() == "filler") << e.path();
    }
  }
}

TEST_F(TvcrunBadInput, AFullStandardOutputIsAFailure) {
  const std::string prog = Write("prog.bin", kPrinting);
  for (const std::string option : {"--dump-regs", "--dump-ports", "--disasm 0:100", "--printer -", "--help"}) {
    const ProcessResult r =
        RunProcess("timeout 20 " + std::string(TVCRUN_PATH) + " " + kFlat + "--load " + prog + "@0 " + option +
                   " 2>&1 >/dev/full");
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.out, "tvcrun: cannot write standard output: No space left on device\n") << option;
  }
}

}  // namespace
