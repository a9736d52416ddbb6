// tvcrun --serial: a program in the machine answers bytes sent from the
// master side of a real pseudo-terminal; a bad device or mode is a failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/pty_pair.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// At 0 in RAM: IN A,(21h); AND 2; JR Z,start; IN A,(20h); INC A; OUT (20h),A; JR start
const std::vector<uint8_t> kEcho = {0xDB, 0x21, 0xE6, 0x02, 0x28, 0xFA, 0xDB, 0x20, 0x3C, 0xD3, 0x20, 0x18, 0xF3};

class TvcrunSerial : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "echo.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(kEcho.data()), static_cast<std::streamsize>(kEcho.size()));
  }
  ProcessResult Run(const std::string& args) {
    return RunProcess(std::string(TVCRUN_PATH) + " --no-rom --port 2=0xB0 --load " + (dir / "echo.bin").string() +
                      "@0 " + args + " 2>" + (dir / "stderr").string());
  }
  std::string Stderr() {
    std::ifstream f(dir / "stderr");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  TempDir dir{"kv_tvcrun_serial"};
};

TEST_F(TvcrunSerial, MachineAnswersThePeer) {
  PtyPair pty;
  ASSERT_FALSE(pty.slavePath.empty());
  const std::string sent = "HELLO, TVC! 0123456789";  // more than one 12-byte transfer
  pty.Send(sent);
  const ProcessResult r = Run("--serial " + pty.slavePath + " --serial-mode 9600,n,8,1 --frames 20");
  ASSERT_EQ(r.status, 0) << Stderr();
  std::string expected;
  for (char c : sent) expected += static_cast<char>(c + 1);
  EXPECT_EQ(pty.Receive(expected.size()), expected);
}

TEST_F(TvcrunSerial, BadDeviceOrModeFails) {
  PtyPair pty;
  struct Case {
    std::string args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"--serial " + (dir / "none").string() + " --frames 1", 1, "not available or busy"},
      {"--serial " + pty.slavePath + " --serial-mode 1200,n,7,1.5 --frames 1", 1,
       "Unable to build Comm DCB 1200,n,7,1.5 Error: 22"},
      {"--serial-mode 1200,n,7,1 --frames 1", 2, "--serial-mode needs --serial"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args).status, c.status) << c.args;
    EXPECT_NE(Stderr().find(c.said), std::string::npos) << Stderr();
  }
}

}  // namespace
