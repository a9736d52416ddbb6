// tvcrun --gdb and --dzrp with clients of our own over real sockets on the
// loopback: the machine runs a small loop and the client breaks into it,
// reads and changes it, steps it, and leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/remote_client.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// 8000 LD A,0; LD HL,9000h
// 8005 INC A; LD (HL),A; LD B,(HL); CALL 8010h; JR 8005h
// 8010 NOP; RET
const std::vector<uint8_t> kLoop = {0x3E, 0x00, 0x21, 0x00, 0x90, 0x3C, 0x77, 0x46, 0xCD, 0x10, 0x80, 0x18, 0xF8,
                                    0x00, 0x00, 0x00, 0x00, 0xC9};

class RemoteRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("kv_remote");
    ASSERT_FALSE(dir.empty());
    std::ofstream f(dir / "loop.bin", std::ios::binary);
    f.write(reinterpret_cast<const char*>(kLoop.data()), static_cast<std::streamsize>(kLoop.size()));
  }
  void TearDown() override {
    process.reset();
    fs::remove_all(dir);
  }
  // tvcrun on the loop with the given options; the port it serves on.
  int Start(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {TVCRUN_PATH, "--no-rom", "--port", "2=0xB0", "--load", (dir / "loop.bin").string() + "@0x8000",
                                     "--reg", "PC=0x8000", "--reg", "SP=0xA000", "--dump-regs"};
    argv.insert(argv.end(), options.begin(), options.end());
    process = std::make_unique<BackgroundProcess>(argv, (dir / "stderr").string(), (dir / "stdout").string());
    return process->AwaitPort();
  }
  std::string Stdout() {
    std::ifstream f(dir / "stdout");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  fs::path dir;
  std::unique_ptr<BackgroundProcess> process;
};

// A register from a g reply: four hex digits, low byte first.
int RegisterOf(const std::string& g, int index) {
  const std::string s = g.substr(4 * index, 4);
  return std::stoi(s.substr(2, 2) + s.substr(0, 2), nullptr, 16);
}
constexpr int kBC = 1, kHL = 3, kSP = 4, kPC = 5, kAF = 0;

TEST_F(RemoteRun, GdbBreaksStepsReadsAndWritesTheMachine) {
  // Paced, so that the frames it runs while the client looks on are few.
  const int port = Start({"--gdb", "0", "--paced", "--frames", "60"});
  ASSERT_GT(port, 0) << process->Stderr();
  GdbClient gdb;
  ASSERT_EQ(gdb.tcp.Connect("127.0.0.1", port), 0);

  const auto supported = gdb.Ask("qSupported:multiprocess+;swbreak+;hwbreak+");
  ASSERT_TRUE(supported);
  EXPECT_NE(supported->find("PacketSize="), std::string::npos);
  EXPECT_EQ(gdb.Ask("qAttached"), "1");
  EXPECT_EQ(gdb.Ask("?"), "T05");
  // The machine waited for us before its first instruction.
  auto g = gdb.Ask("g");
  ASSERT_TRUE(g);
  ASSERT_EQ(g->size(), 13u * 4);
  EXPECT_EQ(RegisterOf(*g, kPC), 0x8000);
  EXPECT_EQ(RegisterOf(*g, kSP), 0xA000);

  // A breakpoint, and the loop runs to it: the first round has stored 1.
  EXPECT_EQ(gdb.Ask("Z0,8008,1"), "OK");
  EXPECT_EQ(gdb.Ask("c"), "T05");
  EXPECT_EQ(gdb.Ask("p5"), "0880");
  g = gdb.Ask("g");
  EXPECT_EQ(RegisterOf(*g, kAF) >> 8, 1);
  EXPECT_EQ(RegisterOf(*g, kBC) >> 8, 1);
  EXPECT_EQ(RegisterOf(*g, kHL), 0x9000);
  EXPECT_EQ(gdb.Ask("m9000,1"), "01");
  // Round two stops at the same place.
  EXPECT_EQ(gdb.Ask("c"), "T05");
  EXPECT_EQ(gdb.Ask("m9000,1"), "02");

  // A step goes into the CALL; the return address is on the stack.
  EXPECT_EQ(gdb.Ask("s"), "T05");
  EXPECT_EQ(gdb.Ask("p5"), "1080");
  EXPECT_EQ(gdb.Ask("m9ffe,2"), "0b80");
  EXPECT_EQ(gdb.Ask("vCont?"), "vCont;c;C;s;S");
  EXPECT_EQ(gdb.Ask("vCont;s:1"), "T05");
  EXPECT_EQ(gdb.Ask("p5"), "1180");

  // Memory: hex, binary with escapes (# and } travel escaped), a run-length repeat.
  EXPECT_EQ(gdb.Ask("M9100,3:a1b2c3"), "OK");
  EXPECT_EQ(gdb.Ask("m9100,3"), "a1b2c3");
  EXPECT_EQ(gdb.Ask(std::string("X9103,3:}\x03}]") + "\x7e"), "OK");
  EXPECT_EQ(gdb.Ask("m9103,3"), "237d7e");
  EXPECT_EQ(gdb.Ask("M9106,2:e* "), "OK");   // "e" and three more
  EXPECT_EQ(gdb.Ask("m9106,2"), "eeee");
  EXPECT_EQ(gdb.Ask("M9106,2:e*!"), "E01");  // "e" and four more: not whole bytes

  // Registers written: one at a time and all at once.
  EXPECT_EQ(gdb.Ask("P1=3412"), "OK");
  EXPECT_EQ(RegisterOf(*gdb.Ask("g"), kBC), 0x1234);
  std::string all = *gdb.Ask("g");
  all.replace(4 * kHL, 4, "cdab");
  EXPECT_EQ(gdb.Ask("G" + all), "OK");
  EXPECT_EQ(RegisterOf(*gdb.Ask("g"), kHL), 0xABCD);
  EXPECT_EQ(gdb.Ask("P5=0580"), "OK");  // back into the loop
  EXPECT_EQ(gdb.Ask("P3=0090"), "OK");

  // Without the breakpoint the loop runs until the interrupt.
  EXPECT_EQ(gdb.Ask("z0,8008,1"), "OK");
  ASSERT_TRUE(gdb.tcp.Send(GdbClient::Frame("c")));
  EXPECT_EQ(gdb.tcp.Read(1), "+");
  EXPECT_EQ(gdb.tcp.Pending(100), "");  // running: no reply yet
  ASSERT_TRUE(gdb.tcp.Send("\x03"));
  EXPECT_EQ(gdb.ReadPacket(), "T02");
  const int pc = std::stoi(gdb.Ask("p5")->substr(2, 2) + gdb.Ask("p5")->substr(0, 2), nullptr, 16);
  EXPECT_TRUE((pc >= 0x8005 && pc <= 0x800B) || pc == 0x8010 || pc == 0x8011) << std::hex << pc;

  // Detached, the machine runs on to its normal end.
  EXPECT_EQ(gdb.Ask("D"), "OK");
  EXPECT_TRUE(gdb.tcp.ClosedByPeer());
  EXPECT_EQ(process->Wait(), 0) << process->Stderr();
  EXPECT_NE(process->Stderr().find("GDB client 127.0.0.1:"), std::string::npos);
}
}  // namespace
