// tvcrun's --joy and --key-map on the real binary: a program waits until
// its joystick row reads FIRE and Left alone, then stops; the frame it
// stopped in shows when the lines went down.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class TvcrunJoy : public ::testing::Test {
 protected:
  TempDir dir{"kv_tvcrun_joy"};
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    const std::vector<uint8_t> program = {
        0x3E, 0x08, 0xD3, 0x03,  // keyboard row 8
        0xDB, 0x58,              // loop: IN A,(0x58)
        0xFE, 0xB7,              // CP 0xB7: FIRE (bit 3) and Left (bit 6) held
        0x20, 0xFA,              // JR NZ,loop
        0xFD, 0xF3,              // *BREAK
    };
    std::ofstream(Path("prog.bin"), std::ios::binary).write(reinterpret_cast<const char*>(program.data()), program.size());
    std::ofstream(Path("keys.map")) << "# fire on F2\nF2 8 3\nLeft 8 6\n";
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Exit status, and the frame the run stopped in (-1 when it did not stop).
  int Run(const std::string& args, int64_t& frame) const {
    ProcessResult r = RunProcess(std::string(TVCRUN_PATH) + " --no-rom --load " + Path("prog.bin") +
                                 "@0x8000 --reg PC=0x8000 --frames 12 --dump-regs " + args + " 2>&1");
    std::smatch cycles;
    frame = std::regex_search(r.out, cycles, std::regex("\"cycles\":([0-9]+)")) ? std::stoll(cycles[1]) / 62500 : -1;
    return r.status;
  }
};

TEST_F(TvcrunJoy, LinesAndMappedKeysReachRowEight) {
  const struct {
    std::string args;
    int64_t frame;  // the run stops in this frame; 12: it never saw both lines
  } cases[] = {
      {"--joy 3:fire:down --joy 5:left:down", 5},
      {"--joy 3:fire:down --joy 5:left:down --joy 5:fire:up", 12},  // fire went up with left's coming
      {"--joy 2:left:down --key 4:112:down", 4},                    // F1 is FIRE in the default map
      {"--key-map " + Path("keys.map") + " --key 2:113:down --key 6:37:down", 6},
      {"--key-map " + Path("keys.map") + " --key 2:112:down --key 3:37:down", 12},  // this map has no F1
  };
  for (const auto& c : cases) {
    int64_t frame = -1;
    Run(c.args, frame);
    EXPECT_EQ(frame, c.frame) << c.args;
  }
}

TEST_F(TvcrunJoy, BadValuesAreUsageErrors) {
  std::ofstream(Path("bad.map")) << "A 4 6\nF99 1 1\n";
  for (const std::string& args : std::vector<std::string>{
           "--joy 1:jump:down", "--joy 1:fire:press", "--joy x:fire:down", "--joy fire:down",
           "--key-map " + Path("missing.map"), "--key-map " + Path("bad.map"), "--key-map " + dir.str()}) {
    int64_t frame = 0;
    EXPECT_EQ(Run(args, frame), 2) << args;
  }
}

}  // namespace
