// The player as a real second process: blocks exchanged through the two
// shared maps in either start order, its single instance, and its watch
// over the emulator (here the emulator's lock: the tests have no display).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/machine.h"
#include "platform/mmapper.h"
#include "platform/single_instance.h"
#include "sound/saa.h"
#include "support/pulse_server.h"
#include "support/temp_dir.h"
#include "ui/saa_link.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Tessomu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    suffix = "_kvtest_player_" + std::to_string(::getpid());
    ::setenv("KAVRILON2_MAP_SUFFIX", suffix.c_str(), 1);
    ::setenv("KAVRILON2_LOCK_DIR", dir.c_str(), 1);
    ::setenv("KAVRILON2_MESSAGES", "stderr", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    emulatorLock = std::make_unique<SingleInstance>("kavrilon2");  // after the lock folder is set
    ASSERT_TRUE(emulatorLock->Acquire());  // the emulator is there while this test holds its lock
  }
  void TearDown() override {
    for (pid_t p : players) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    for (const char* base : {kSoundBlockMap, kHandshakeMap}) {
      ::shm_unlink(("/" + SoundMapName(base)).c_str());
    }
  }

  pid_t Start() {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(TESSOMU_PATH, TESSOMU_PATH, nullptr);
      ::_exit(127);
    }
    players.push_back(pid);
    return pid;
  }
  // The exit status once the process has ended within `limit`, or -1.
  static int EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  void Forget(pid_t pid) { std::erase(players, pid); }

  // The emulator's side: the card's block step once every 20 ms until
  // `blocks` blocks have been taken by the player (or the time is up).
  int Exchange(MMapper& block, MMapper& handshake, int blocks, std::chrono::seconds limit,
               std::initializer_list<std::pair<int, int>> registers = {{0x1C, 1}}) {
    Machine m;
    SaaMapLink link(block, handshake, [](const std::string& e) { ADD_FAILURE() << e; });
    m.saa.link = &link;
    for (auto [reg, value] : registers) {
      SaaWrite(m, 0xFF, static_cast<uint8_t>(reg));
      SaaWrite(m, 0xFE, static_cast<uint8_t>(value));
    }
    int taken = 0;
    uint8_t last = 0;
    for (auto until = std::chrono::steady_clock::now() + limit; taken < blocks && std::chrono::steady_clock::now() < until;) {
      SaaFrame(m);
      uint8_t now = 0;
      handshake.ReadMap(&now, 1);
      if (last == kSaaDelivered && now != kSaaDelivered) ++taken;
      last = now;
      std::this_thread::sleep_for(20ms);
    }
    return taken;
  }

  TempDir dir{"kv_tessomu"};
  std::string suffix;
  std::unique_ptr<SingleInstance> emulatorLock;
  std::vector<pid_t> players;
};

TEST_F(Tessomu, TakesFiftyBlocksWhenTheEmulatorMadeTheMapsFirst) {
  MMapper block, handshake;
  ASSERT_FALSE(block.CreateMap(SoundMapName(kSoundBlockMap), kSaaBlockBytes));
  ASSERT_FALSE(handshake.CreateMap(SoundMapName(kHandshakeMap), 1));
  Start();
  EXPECT_EQ(Exchange(block, handshake, 50, 15s), 50);
}

TEST_F(Tessomu, TakesFiftyBlocksWhenThePlayerMadeTheMapsFirst) {
  Start();
  MMapper probe;
  bool made = false;
  for (int i = 0; i < 300 && !made; ++i) {
    try {
      probe.OpenMap(SoundMapName(kHandshakeMap), 1);
      made = true;
    } catch (const MMapperError&) {
      std::this_thread::sleep_for(10ms);
    }
  }
  ASSERT_TRUE(made) << "the player made no maps";
  MMapper block, handshake;
  EXPECT_TRUE(block.CreateMap(SoundMapName(kSoundBlockMap), kSaaBlockBytes));
  EXPECT_TRUE(handshake.CreateMap(SoundMapName(kHandshakeMap), 1));
  EXPECT_EQ(Exchange(block, handshake, 50, 15s), 50);
}

TEST_F(Tessomu, ASecondPlayerEndsAtOnceAndTheWatchEndsTheFirst) {
  const pid_t first = Start();
  std::this_thread::sleep_for(500ms);
  const pid_t second = Start();
  EXPECT_EQ(EndsWithin(second, 2000ms), 0);
  Forget(second);
  EXPECT_EQ(EndsWithin(first, 100ms), -1) << "the first one runs on";
  emulatorLock.reset();  // the emulator is gone
  EXPECT_EQ(EndsWithin(first, 3000ms), 0);
  Forget(first);
}

// Heard for real: the player plays into a null sink of the test's own
// sound server, and the recording carries channel 0's tone at its table
// frequency (octave 3, frequency 0: 245 Hz).
TEST_F(Tessomu, PlaysTheCardsToneThroughTheSoundServer) {
  pulse_test::Server server;
  ASSERT_TRUE(server.Start()) << "pulseaudio did not start";
  ::setenv("PULSE_SERVER", server.address().c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", server.dir().c_str(), 1);
  MMapper block, handshake;
  block.CreateMap(SoundMapName(kSoundBlockMap), kSaaBlockBytes);
  handshake.CreateMap(SoundMapName(kHandshakeMap), 1);
  Start();
  ::unsetenv("PULSE_SERVER");
  // The recording starts once the player's stream is there: the sink then
  // runs at the recorder's short latency.
  std::this_thread::sleep_for(1000ms);
  pulse_test::Recorder recorder;
  ASSERT_TRUE(recorder.Start(server));
  EXPECT_GE(Exchange(block, handshake, 45, 15s, {{0x00, 0xFF}, {0x08, 0}, {0x10, 0x03}, {0x14, 1}, {0x1C, 1}}), 45);
  const std::vector<uint8_t> heard = recorder.samples();
  recorder.Stop();
  ASSERT_GT(heard.size(), 22050u * 2) << "the sink delivered too little";
  // The last second heard, while the blocks still came: rises through the middle level.
  const std::vector<uint8_t> second(heard.end() - 22050, heard.end());
  long sum = 0;
  for (uint8_t b : second) sum += b;
  const int middle = static_cast<int>(sum / 22050);
  int rises = 0;
  for (size_t i = 1; i < second.size(); ++i) rises += second[i] > middle && second[i - 1] <= middle;
  EXPECT_NEAR(rises, 245, 245 * 0.01 + 1) << "middle level " << middle;
}

}  // namespace
