// The player's watch under a real X server: the emulator starts tessomu,
// and once the emulator's main window "KAVRILON" is gone the player ends
// within 3 s.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/mmapper.h"
#include "platform/single_instance.h"
#include "support/pulse_server.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool PlayerRunning() {
  SingleInstance player("tessomu");
  return !player.Acquire();
}

TEST(TessomuWatch, EndsWithinThreeSecondsAfterTheEmulatorsWindowIsGone) {
  XDisplay display;
  ASSERT_TRUE(display.Start("1280x1024x24")) << "Xvfb did not start";
  const TempDir dir("kv_watch");
  for (const char* rom : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"})
    fs::copy_file(fs::path(KV_DEMO_DIR) / rom, dir / rom);
  const std::string suffix = "_kvtest_watch_" + std::to_string(::getpid());
  // The emulator and its player inherit these (set here, so none is given twice).
  ::setenv("KAVRILON2_LOCK_DIR", dir.c_str(), 1);
  ::setenv("DISPLAY", display.name().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("KAVRILON2_MAP_SUFFIX", suffix.c_str(), 1);
  ::setenv("KAVRILON2_MESSAGES", "stderr", 1);
  ::setenv("PULSE_SERVER", "unix:/nonexistent", 1);
  const std::string emulator = fs::path(TESSOMU_PATH).parent_path() / "kavrilon2";
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  const pid_t pid = pulse_test::Spawn({emulator}, {});
  ASSERT_GT(pid, 0);
  bool started = false;
  for (int i = 0; i < 200 && !started; ++i) {
    std::this_thread::sleep_for(50ms);
    started = PlayerRunning();
  }
  ASSERT_TRUE(started) << "the emulator did not start its player";
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(PlayerRunning()) << "the player saw the window and runs on";

  pulse_test::EndProcess(pid);  // the window goes with the emulator
  const auto gone = std::chrono::steady_clock::now();
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() - gone < 5s) {
    std::this_thread::sleep_for(50ms);
    ended = !PlayerRunning();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gone).count();
  EXPECT_TRUE(ended);
  EXPECT_LT(seconds, 3.0);
  for (const char* base : {kSoundBlockMap, kHandshakeMap}) {
    ::shm_unlink(("/" + SoundMapName(base)).c_str());
  }
}

}  // namespace
