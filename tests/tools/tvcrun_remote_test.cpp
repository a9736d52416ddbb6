// tvcrun --gdb and --dzrp with clients of our own over real sockets on the
// loopback: the machine runs a small loop and the client breaks into it,
// reads and changes it, steps it, and leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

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
    ASSERT_FALSE(dir.empty());
    std::ofstream f(dir / "loop.bin", std::ios::binary);
    f.write(reinterpret_cast<const char*>(kLoop.data()), static_cast<std::streamsize>(kLoop.size()));
  }
  void TearDown() override { process.reset(); }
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

  TempDir dir{"kv_remote"};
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

  // Two breakpoints: the CALL goes to the one in the subroutine; the return address is on the stack.
  EXPECT_EQ(gdb.Ask("Z0,8010,1"), "OK");
  EXPECT_EQ(gdb.Ask("c"), "T05");
  EXPECT_EQ(gdb.Ask("p5"), "1080");
  EXPECT_EQ(gdb.Ask("m9ffe,2"), "0b80");
  EXPECT_EQ(gdb.Ask("z0,8010,1"), "OK");
  // Steps: the NOP, then the RET back to the JR.
  EXPECT_EQ(gdb.Ask("s"), "T05");
  EXPECT_EQ(gdb.Ask("p5"), "1180");
  EXPECT_EQ(gdb.Ask("vCont?"), "vCont;c;C;s;S");
  EXPECT_EQ(gdb.Ask("vCont;s:1"), "T05");
  EXPECT_EQ(gdb.Ask("p5"), "0b80");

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

// Watchpoints of each kind stop after the access with its address; a
// breakpoint given to tvcrun (with a condition GDB cannot see) is hit by the
// client's continue, outlives the client's own breakpoint at its address, and
// stays after the detach, when the client's breakpoints go.
TEST_F(RemoteRun, GdbWatchpointsAndTheUsersBreakpointsShareOneList) {
  const int port = Start({"--gdb", "0", "--break", "8010h:A==3"});
  ASSERT_GT(port, 0) << process->Stderr();
  GdbClient gdb;
  ASSERT_EQ(gdb.tcp.Connect("127.0.0.1", port), 0);
  struct Stopped {
    std::string reply;
    int pc, a;
  };
  struct Case {
    std::string set;
    std::vector<Stopped> stops;
  } cases[] = {
      // A range around 9000h: the reply names the byte written, after the LD (HL),A.
      {"Z2,8ff0,20", {{"T05watch:9000;", 0x8007, 1}}},
      {"Z3,9000,1", {{"T05rwatch:9000;", 0x8008, 1}}},  // after the LD B,(HL)
      {"Z4,9000,1", {{"T05awatch:9000;", 0x8007, 2}, {"T05awatch:9000;", 0x8008, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gdb.Ask(c.set), "OK") << c.set;
    EXPECT_EQ(gdb.Ask(c.set), "OK") << c.set;  // the same point twice is one
    for (const Stopped& want : c.stops) {
      EXPECT_EQ(gdb.Ask("c"), want.reply) << c.set;
      const auto g = gdb.Ask("g");
      ASSERT_TRUE(g);
      EXPECT_EQ(RegisterOf(*g, kPC), want.pc) << c.set;
      EXPECT_EQ(RegisterOf(*g, kAF) >> 8, want.a) << c.set;
    }
    EXPECT_EQ(gdb.Ask("z" + c.set.substr(1)), "OK") << c.set;
    EXPECT_EQ(gdb.Ask("z" + c.set.substr(1)), "E01") << c.set;  // gone
  }
  // The user's breakpoint stops the client's continue once its condition holds: round 3.
  EXPECT_EQ(gdb.Ask("c"), "T05");
  auto g = gdb.Ask("g");
  EXPECT_EQ(RegisterOf(*g, kPC), 0x8010);
  EXPECT_EQ(RegisterOf(*g, kAF) >> 8, 3);
  // The client's own breakpoint there comes and goes; the user's stays.
  EXPECT_EQ(gdb.Ask("Z0,8010,1"), "OK");
  EXPECT_EQ(gdb.Ask("z0,8010,1"), "OK");
  // One left armed at the detach goes with the client: else it would end the run at 8005h.
  EXPECT_EQ(gdb.Ask("Z0,8005,1"), "OK");
  EXPECT_EQ(gdb.Ask("D"), "OK");
  EXPECT_TRUE(gdb.tcp.ClosedByPeer());
  EXPECT_EQ(process->Wait(), 0) << process->Stderr();
  // A wraps around to 3 again, and the user's breakpoint ends the run as without a server.
  EXPECT_NE(process->Stderr().find("tvcrun: stopped: breakpoint 1 at 8010h: A==3"), std::string::npos)
      << process->Stderr();
  EXPECT_NE(Stdout().find("\"PC\":32784"), std::string::npos) << Stdout();
}
}  // namespace

namespace {

TEST_F(RemoteRun, GdbAnswersMalformedOversizedAndHostPacketsAndServesOneClient) {
  const int port = Start({"--gdb", "0"});
  ASSERT_GT(port, 0) << process->Stderr();
  GdbClient gdb;
  ASSERT_EQ(gdb.tcp.Connect("127.0.0.1", port), 0);

  // A second client is refused while the first is served.
  TcpClient second;
  ASSERT_EQ(second.Connect("127.0.0.1", port), 0);
  EXPECT_TRUE(second.ClosedByPeer());

  // A bad checksum is refused with "-" and the packet not served.
  ASSERT_TRUE(gdb.tcp.Send("$g#00"));
  EXPECT_EQ(gdb.tcp.Read(1), "-");
  struct Case {
    std::string packet, reply;
  } cases[] = {
      {"mzz,1", "E01"},          {"m10000,1", "E01"},      {"m0,2001", "E01"},  {"p0d", "E01"},
      {"pzz", "E01"},            {"P0=12", "E01"},         {"M0,1:1", "E01"},   {"M0,2:00", "E01"},
      {"X0,2:a", "E01"},         {"Z0,8000", "E01"},       {"Z9,8000,1", ""},   {"G12", "E01"},
      {"c12345", "E01"},         {"Cxx", "E01"},           {"vCont;x", "E01"},  {"qUnknown", ""},
      // Points at the top of memory; a watched range past it; one never set.
      {"Z0,fffe,1", "OK"},       {"z0,fffe,1", "OK"},      {"Z2,ffff,2", "E01"}, {"Z4,c000,0", "E01"},
      {"z3,9000,1", "E01"},
      // What would reach the host's files or programs is not served.
      {"vFile:open:2f6574632f706173737764,0,0", ""}, {"qXfer:exec-file:read::0,fff", ""},
      {"vRun;2f62696e2f7368", ""}, {"!", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(gdb.Ask(c.packet), c.reply) << c.packet;

  // A packet past the size we take is read to its end and refused.
  const std::string big = "M8000,3000:" + std::string(0x6000, '0');
  ASSERT_TRUE(gdb.tcp.Send(GdbClient::Frame(big)));
  EXPECT_EQ(gdb.tcp.Read(1), "+");
  EXPECT_EQ(gdb.ReadPacket(), "E01");
  EXPECT_EQ(gdb.Ask("m8000,2"), "3e00");  // nothing of it was written

  // A "-" for our reply makes us send it again.
  ASSERT_TRUE(gdb.tcp.Send(GdbClient::Frame("m8000,1")));
  EXPECT_EQ(gdb.tcp.Read(1), "+");
  gdb.acks = false;
  EXPECT_EQ(gdb.ReadPacket(), "3e");
  ASSERT_TRUE(gdb.tcp.Send("-"));
  gdb.acks = true;
  EXPECT_EQ(gdb.ReadPacket(), "3e");

  // No-ack mode: from the reply to it on, no "+" either way.
  EXPECT_EQ(gdb.Ask("QStartNoAckMode"), "OK");
  gdb.acks = false;
  EXPECT_EQ(gdb.Ask("m8002,1"), "21");
  EXPECT_EQ(gdb.tcp.Pending(50), "");

  // k ends the run.
  ASSERT_TRUE(gdb.tcp.Send(GdbClient::Frame("k")));
  EXPECT_TRUE(gdb.tcp.ClosedByPeer());
  EXPECT_EQ(process->Wait(), 0) << process->Stderr();
}

TEST_F(RemoteRun, TheServersListenOnTheLoopbackUnlessAnAddressIsGiven) {
  struct Case {
    std::vector<std::string> options;
    bool reachedElsewhere;  // over 127.0.0.2, an address the loopback server does not listen on
  } cases[] = {
      {{"--gdb", "0"}, false},
      {{"--dzrp", "0"}, false},
      {{"--gdb", "0.0.0.0:0"}, true},
  };
  for (const Case& c : cases) {
    const int port = Start(c.options);
    ASSERT_GT(port, 0) << process->Stderr();
    TcpClient elsewhere;
    EXPECT_EQ(elsewhere.Connect("127.0.0.2", port) == 0, c.reachedElsewhere) << c.options[1];
    EXPECT_EQ(process->Stderr().find("warning: GDB server on 0.0.0.0:") != std::string::npos, c.reachedElsewhere)
        << process->Stderr();
    process.reset();
  }
}

// A DZRP command as DeZog sends it, with its fields little-endian.
std::vector<uint8_t> Le(std::initializer_list<int> words16) {
  std::vector<uint8_t> out;
  for (int w : words16) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}
int Word(const std::vector<uint8_t>& p, size_t at) { return p[at] | p[at + 1] << 8; }

enum : uint8_t {
  kInit = 1, kClose = 2, kGetRegisters = 3, kSetRegister = 4, kContinue = 6, kPause = 7, kReadMem = 8, kWriteMem = 9,
  kLoopback = 15, kAddBreakpoint = 40, kRemoveBreakpoint = 41, kAddWatchpoint = 42, kRemoveWatchpoint = 43,
  kReadState = 50, kWriteState = 51
};
// GET_REGISTERS: PC SP AF BC DE HL ...
constexpr size_t kRegPC = 0, kRegSP = 2, kRegAF = 4, kRegBC = 6;

// CONTINUE's payload: two temporary breakpoints, the alternate command and its range.
std::vector<uint8_t> Continue(int bp1 = -1, int alternate = 0, int start = 0, int end = 0, int bp2 = -1) {
  std::vector<uint8_t> p = {static_cast<uint8_t>(bp1 >= 0)};
  const auto one = Le({bp1 < 0 ? 0 : bp1}), two = Le({bp2 < 0 ? 0 : bp2});
  p.insert(p.end(), one.begin(), one.end());
  p.push_back(static_cast<uint8_t>(bp2 >= 0));
  p.insert(p.end(), two.begin(), two.end());
  p.push_back(static_cast<uint8_t>(alternate));
  const auto range = Le({start, end});
  p.insert(p.end(), range.begin(), range.end());
  return p;
}

TEST_F(RemoteRun, DzrpPausesBreaksStepsAndChangesTheMachine) {
  const int port = Start({"--dzrp", "0"});
  ASSERT_GT(port, 0) << process->Stderr();
  DzrpClient dz;
  ASSERT_EQ(dz.tcp.Connect("127.0.0.1", port), 0);

  const auto init = dz.Ask(kInit, {2, 1, 0, 't', 0});
  ASSERT_TRUE(init);
  const std::vector<uint8_t> expected = {0, 2, 1, 0, 0, 'K', 'A', 'V', 'R', 'I', 'L', 'O', 'N', '2', 0};
  EXPECT_EQ(*init, expected);

  // The machine runs once the client is there, until it is paused.
  EXPECT_EQ(dz.Ask(kPause), std::vector<uint8_t>{});
  auto ntf = dz.NextNotification();
  ASSERT_TRUE(ntf);
  EXPECT_EQ((*ntf)[0], 1);  // NTF_PAUSE
  EXPECT_EQ((*ntf)[1], 1);  // manual break
  auto regs = dz.Ask(kGetRegisters);
  ASSERT_TRUE(regs);
  ASSERT_EQ(regs->size(), 12u * 2 + 5);
  EXPECT_EQ(Word(*regs, kRegPC), Word(*ntf, 2));
  EXPECT_GE(Word(*regs, kRegSP), 0x9FFE);

  // A breakpoint: continue runs to it.
  const auto id = dz.Ask(kAddBreakpoint, {0x08, 0x80, 0, 0});
  ASSERT_TRUE(id);
  ASSERT_EQ(id->size(), 2u);
  EXPECT_NE(Word(*id, 0), 0);
  EXPECT_EQ(dz.Ask(kContinue, Continue()), std::vector<uint8_t>{});
  ntf = dz.NextNotification();
  ASSERT_TRUE(ntf);
  EXPECT_EQ((*ntf)[1], 2);  // breakpoint hit
  EXPECT_EQ(Word(*ntf, 2), 0x8008);
  regs = dz.Ask(kGetRegisters);
  const auto stored = dz.Ask(kReadMem, {0, 0x00, 0x90, 1, 0});
  ASSERT_TRUE(stored && stored->size() == 1);
  EXPECT_EQ((*stored)[0], Word(*regs, kRegAF) >> 8);  // the loop's counter is in A and at 9000h

  // Memory and registers written.
  EXPECT_EQ(dz.Ask(kWriteMem, {0, 0x00, 0x91, 7, 8, 9}), std::vector<uint8_t>{});
  EXPECT_EQ(dz.Ask(kReadMem, {0, 0x00, 0x91, 3, 0}), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(dz.Ask(kSetRegister, {17, 0x55, 0}), std::vector<uint8_t>{});  // B
  EXPECT_EQ(Word(*dz.Ask(kGetRegisters), kRegBC) >> 8, 0x55);

  // Step over the CALL with a temporary breakpoint after it; then step over a range.
  EXPECT_EQ(dz.Ask(kRemoveBreakpoint, Le({Word(*id, 0)})), std::vector<uint8_t>{});
  dz.Ask(kContinue, Continue(0x800B));
  ntf = dz.NextNotification();
  EXPECT_EQ((*ntf)[1], 0);
  EXPECT_EQ(Word(*ntf, 2), 0x800B);
  dz.Ask(kContinue, Continue(-1, 1, 0x800B, 0x800D));  // the JR's own bytes
  ntf = dz.NextNotification();
  EXPECT_EQ(Word(*ntf, 2), 0x8005);
  dz.Ask(kContinue, Continue(-1, 1, 0x8005, 0x8008));  // INC A .. LD B,(HL)
  ntf = dz.NextNotification();
  EXPECT_EQ(Word(*ntf, 2), 0x8008);

  // Step out of the subroutine: from its NOP to the JR after the CALL.
  dz.Ask(kContinue, Continue(0x8010));
  ntf = dz.NextNotification();
  EXPECT_EQ(Word(*ntf, 2), 0x8010);
  dz.Ask(kContinue, Continue(-1, 2));
  ntf = dz.NextNotification();
  EXPECT_EQ((*ntf)[1], 0);
  EXPECT_EQ(Word(*ntf, 2), 0x800B);

  // The whole machine's state, saved and restored.
  const auto state = dz.Ask(kReadState);
  ASSERT_TRUE(state);
  ASSERT_FALSE(state->empty());
  dz.Ask(kWriteMem, {0, 0x00, 0x91, 0xEE});
  EXPECT_EQ(dz.Ask(kWriteState, *state), std::vector<uint8_t>{});
  EXPECT_EQ(dz.Ask(kReadMem, {0, 0x00, 0x91, 1, 0}), std::vector<uint8_t>{7});

  // What we do not serve, or cannot read, gets an empty response; the session goes on.
  std::vector<uint8_t> echo(300);
  for (size_t i = 0; i < echo.size(); ++i) echo[i] = static_cast<uint8_t>(i * 7);
  struct Case {
    uint8_t id;
    std::vector<uint8_t> payload, response;
  } cases[] = {
      {200, {1, 2, 3}, {}},        // no such command
      {kReadMem, {0, 0}, {}},      // too short for its fields
      {kSetRegister, {99, 1, 0}, {}},
      {kLoopback, echo, echo},
      {kLoopback, std::vector<uint8_t>(8193), {}},  // past the loopback's limit
  };
  for (const Case& c : cases) EXPECT_EQ(dz.Ask(c.id, c.payload), c.response) << int(c.id);
  // A message past the size we take is read to its end and answered empty.
  std::string huge = DzrpClient::Command(77, kWriteMem, {});
  const uint32_t length = (1u << 20) + 1;
  for (int i = 0; i < 4; ++i) huge[i] = static_cast<char>(length >> (8 * i) & 0xFF);
  ASSERT_TRUE(dz.tcp.Send(huge + std::string(length, '\x55')));
  const auto refused = dz.ReadMessage();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->seq, 77);
  EXPECT_TRUE(refused->payload.empty());
  EXPECT_EQ(dz.Ask(kReadMem, {0, 0x00, 0x91, 1, 0}), std::vector<uint8_t>{7});

  // A second client is refused.
  TcpClient second;
  ASSERT_EQ(second.Connect("127.0.0.1", port), 0);
  EXPECT_TRUE(second.ClosedByPeer());
  EXPECT_TRUE(dz.Ask(kGetRegisters));
}

// NTF_PAUSE's reason text, after its reason, address and bank.
std::string ReasonText(const std::vector<uint8_t>& ntf) {
  return ntf.size() > 5 ? std::string(ntf.begin() + 5, std::find(ntf.begin() + 5, ntf.end(), 0)) : std::string();
}

// The client's breakpoints and watchpoints and tvcrun's --break in the one
// list of the debugger: its stop words name them, a watchpoint's stop names
// the address, a condition the client gives is the debugger's, and closing
// takes the client's points away and leaves the user's.
TEST_F(RemoteRun, DzrpWatchpointsAndTheUsersBreakpointsShareOneList) {
  const int port = Start({"--dzrp", "0", "--break", "8010h:A==2", "--frames", "500"});
  ASSERT_GT(port, 0) << process->Stderr();
  DzrpClient dz;
  ASSERT_EQ(dz.tcp.Connect("127.0.0.1", port), 0);
  ASSERT_TRUE(dz.Ask(kInit, {2, 1, 0, 0}));
  // The machine ran on our arrival, into the user's breakpoint.
  auto ntf = dz.NextNotification();
  ASSERT_TRUE(ntf);
  EXPECT_EQ((*ntf)[1], 2);
  EXPECT_EQ(Word(*ntf, 2), 0x8010);
  EXPECT_EQ(ReasonText(*ntf), "breakpoint 1 at 8010h: A==2");

  struct Stopped {
    int reason, address, pc;
  };
  struct Case {
    std::vector<uint8_t> watch;  // start, bank, size, access
    std::vector<Stopped> stops;
  } cases[] = {
      {{0xF0, 0x8F, 0, 0x20, 0, 2}, {{4, 0x9000, 0x8007}}},               // write, over a range
      {{0x00, 0x90, 0, 1, 0, 1}, {{3, 0x9000, 0x8008}}},                  // read
      {{0x00, 0x90, 0, 1, 0, 3}, {{4, 0x9000, 0x8007}, {3, 0x9000, 0x8008}}},  // either: the access's own kind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dz.Ask(kAddWatchpoint, c.watch), std::vector<uint8_t>{0});
    for (const Stopped& want : c.stops) {
      dz.Ask(kContinue, Continue());
      ntf = dz.NextNotification();
      ASSERT_TRUE(ntf);
      EXPECT_EQ((*ntf)[1], want.reason) << int(c.watch[5]);
      EXPECT_EQ(Word(*ntf, 2), want.address);
      EXPECT_EQ(Word(*dz.Ask(kGetRegisters), kRegPC), want.pc);
      // The words name the instruction that made the access: one byte before PC here.
      char at[16];
      std::snprintf(at, sizeof at, "9000h at %04Xh", want.pc - 1);
      EXPECT_NE(ReasonText(*ntf).find(at), std::string::npos) << ReasonText(*ntf);
    }
    EXPECT_EQ(dz.Ask(kRemoveWatchpoint, c.watch), std::vector<uint8_t>{});
  }
  // A watchpoint past the top of memory is refused.
  EXPECT_EQ(dz.Ask(kAddWatchpoint, {0xFF, 0xFF, 0, 2, 0, 2}), std::vector<uint8_t>{1});

  // The client's breakpoint is the debugger's, with its number there; a condition is the debugger's too.
  const auto plain = dz.Ask(kAddBreakpoint, {0x08, 0x80, 0, 0});
  ASSERT_TRUE(plain && plain->size() == 2);
  dz.Ask(kContinue, Continue());
  ntf = dz.NextNotification();
  ASSERT_TRUE(ntf);
  EXPECT_EQ((*ntf)[1], 2);
  EXPECT_EQ(ReasonText(*ntf).rfind("breakpoint ", 0), 0u) << ReasonText(*ntf);
  EXPECT_NE(ReasonText(*ntf).find(" at 8008h"), std::string::npos) << ReasonText(*ntf);
  EXPECT_EQ(dz.Ask(kRemoveBreakpoint, Le({Word(*plain, 0)})), std::vector<uint8_t>{});
  EXPECT_EQ(dz.Ask(kAddBreakpoint, {0x11, 0x80, 0, 'A', '=', '=', 0}), (std::vector<uint8_t>{0, 0}));  // not a condition
  ASSERT_TRUE(dz.Ask(kAddBreakpoint, {0x11, 0x80, 0, 'A', '=', '=', '7', 0}));
  dz.Ask(kContinue, Continue());
  ntf = dz.NextNotification();
  ASSERT_TRUE(ntf);
  EXPECT_EQ(Word(*ntf, 2), 0x8011);
  EXPECT_EQ(Word(*dz.Ask(kGetRegisters), kRegAF) >> 8, 7);
  // Two temporary breakpoints: the first one reached ends the continue, whichever it is.
  for (const auto& [bp1, bp2, reached] : {std::tuple{0x8005, 0x8008, 0x8005}, std::tuple{0x8010, 0x8007, 0x8007}}) {
    dz.Ask(kContinue, Continue(bp1, 0, 0, 0, bp2));
    ntf = dz.NextNotification();
    ASSERT_TRUE(ntf);
    EXPECT_EQ((*ntf)[1], 0);
    EXPECT_EQ(Word(*ntf, 2), reached);
  }
  // Left armed at the close: it goes with the client, and the user's breakpoint ends the run.
  ASSERT_TRUE(dz.Ask(kAddBreakpoint, {0x05, 0x80, 0, 0}));
  EXPECT_EQ(dz.Ask(kClose), std::vector<uint8_t>{});
  EXPECT_TRUE(dz.tcp.ClosedByPeer());
  EXPECT_EQ(process->Wait(), 0) << process->Stderr();
  EXPECT_NE(process->Stderr().find("tvcrun: stopped: breakpoint 1 at 8010h: A==2"), std::string::npos)
      << process->Stderr();
}

TEST_F(RemoteRun, DzrpCloseLetsTheMachineRunToItsEnd) {
  const int port = Start({"--dzrp", "0", "--paced", "--frames", "25"});
  ASSERT_GT(port, 0) << process->Stderr();
  DzrpClient dz;
  ASSERT_EQ(dz.tcp.Connect("127.0.0.1", port), 0);
  ASSERT_TRUE(dz.Ask(kInit, {2, 0, 0, 0}));
  EXPECT_EQ(dz.Ask(kPause), std::vector<uint8_t>{});
  ASSERT_TRUE(dz.NextNotification());
  EXPECT_EQ(dz.Ask(kClose), std::vector<uint8_t>{});
  EXPECT_TRUE(dz.tcp.ClosedByPeer());
  EXPECT_EQ(process->Wait(), 0) << process->Stderr();
  EXPECT_NE(Stdout().find("\"instructions\":"), std::string::npos);
}

}  // namespace
