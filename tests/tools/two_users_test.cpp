// One local user against another, through the real programs: two ordinary
// accounts made for the test (only with KAVRILON2_TEST_USERS=1, as root)
// and removed again. What the first user leaves in the shared places (a
// map under the second user's name, the lock folder's name in /tmp, a link
// in a sticky folder) never stops, spies on or overwrites the second.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/mmapper.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct User {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  fs::path home;
};

class TwoUsers : public testing::Test {
 protected:
  void SetUp() override {
    const char* wanted = std::getenv("KAVRILON2_TEST_USERS");
    if (!wanted || std::string(wanted) != "1" || ::geteuid() != 0)
      GTEST_SKIP() << "the two-user cases run only as root with KAVRILON2_TEST_USERS=1 (they make two accounts)";
    suffix = "_kvtest_users_" + std::to_string(::getpid());
    for (const char* tag : {"a", "b"}) {
      User u;
      u.name = "kv2t" + std::to_string(::getpid() % 100000) + tag;
      ASSERT_EQ(RunProcess("useradd -m -U -s /bin/sh " + u.name + " 2>&1").status, 0) << u.name;
      made.push_back(u.name);
      const passwd* pw = ::getpwnam(u.name.c_str());
      ASSERT_NE(pw, nullptr);
      u.uid = pw->pw_uid;
      u.gid = pw->pw_gid;
      u.home = pw->pw_dir;
      users.push_back(u);
    }
    // A folder everyone can reach, with a shared sticky folder like /tmp in it.
    ASSERT_FALSE(dir.empty());
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
  }
  void TearDown() override {
    for (pid_t p : started) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    for (const User& u : users) {
      for (pid_t p : ProcessesOf(u.uid, "tessomu")) ::kill(p, SIGKILL);
      // An account is removed only once its processes are gone.
      for (int i = 0; i < 100 && !ProcessesOf(u.uid, "tessomu").empty(); ++i) std::this_thread::sleep_for(20ms);
      std::error_code ec;
      fs::remove_all("/tmp/kavrilon2-" + std::to_string(u.uid), ec);
      for (const auto& e : fs::directory_iterator("/dev/shm", ec))
        if (e.path().filename().string().find(suffix) != std::string::npos) fs::remove(e.path(), ec);
    }
    for (const std::string& name : made) RunProcess("userdel -r " + name + " 2>/dev/null");
  }

  // The command as `u`, in a bare environment with no runtime folder and no display.
  std::string As(const User& u, const std::string& command) const {
    return "setpriv --reuid=" + std::to_string(u.uid) + " --regid=" + std::to_string(u.gid) +
           " --init-groups env -i HOME=" + u.home.string() + " PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen" +
           " KAVRILON2_MESSAGES=stderr PULSE_SERVER=unix:/nonexistent KAVRILON2_MAP_SUFFIX=" + suffix + " sh -c 'cd " +
           u.home.string() + " && " + command + "'";
  }
  // The emulator as `u`, in the background, its standard error in the user's emulator.log.
  pid_t StartEmulator(const User& u) {
    const fs::path log = u.home / "emulator.log";
    for (const char* rom : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) {
      fs::copy_file(fs::path(KV_DEMO_DIR) / rom, u.home / rom, fs::copy_options::overwrite_existing);
      ::chown((u.home / rom).c_str(), u.uid, u.gid);
    }
    const std::string emulator = (fs::path(TESSOMU_PATH).parent_path() / "kavrilon2").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string command = As(u, "exec " + emulator + " 2>" + log.string());
      ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), nullptr);
      ::_exit(127);
    }
    started.push_back(pid);
    return pid;
  }
  static std::vector<pid_t> ProcessesOf(uid_t uid, const std::string& comm) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string pid = e.path().filename();
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      struct stat st {};
      if (::stat(e.path().c_str(), &st) != 0 || st.st_uid != uid) continue;
      std::ifstream f(e.path() / "comm");
      std::string name;
      if (std::getline(f, name) && name == comm) found.push_back(std::stoi(pid));
    }
    return found;
  }
  // The exit status once `pid` has ended within `limit`, else -1.
  static int EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  static std::string Contents(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void Own(const fs::path& path, const User& u) const { ASSERT_EQ(::lchown(path.c_str(), u.uid, u.gid), 0) << path; }

  std::vector<std::string> made;
  std::vector<User> users;
  std::vector<pid_t> started;
  std::string suffix;
  TempDir dir{"kv_users"};
};

// The first user ran the emulator and then planted a world-writable map
// under the second user's name and took the second user's lock folder name
// in /tmp: the second user's emulator still starts, runs on private maps,
// leaves the planted map alone, and keeps its player to the end.
TEST_F(TwoUsers, TheSecondUsersEmulatorRunsWhateverTheFirstLeftBehind) {
  const User& a = users[0];
  const User& b = users[1];
  const pid_t first = StartEmulator(a);
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(EndsWithin(first, 10ms), -1) << Contents(a.home / "emulator.log");
  ::kill(first, SIGTERM);
  EXPECT_EQ(EndsWithin(first, 5000ms), 0) << "an orderly end on SIGTERM\n" << Contents(a.home / "emulator.log");

  const std::string planted = "/" + std::string(kHandshakeMap) + "." + std::to_string(b.uid) + suffix;
  const int fd = ::shm_open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 1), 0);
  ASSERT_EQ(::write(fd, "Z", 1), 1);
  ASSERT_EQ(::fchmod(fd, 0666), 0);
  ASSERT_EQ(::fchown(fd, a.uid, a.gid), 0);
  ::close(fd);
  const fs::path lockFolder = "/tmp/kavrilon2-" + std::to_string(b.uid);
  fs::remove_all(lockFolder);
  fs::create_directory(lockFolder);
  fs::permissions(lockFolder, fs::perms::all);
  Own(lockFolder, a);

  const pid_t second = StartEmulator(b);
  std::this_thread::sleep_for(4s);
  const std::string log = Contents(b.home / "emulator.log");
  EXPECT_EQ(EndsWithin(second, 10ms), -1) << log;
  EXPECT_NE(log.find("belongs to another user and is not used; using the private maps"), std::string::npos) << log;
  EXPECT_NE(log.find("not a private folder of this user"), std::string::npos) << log;
  EXPECT_EQ(ProcessesOf(b.uid, "tessomu").size(), 1u) << "the player watches its emulator, not the planted lock\n" << log;
  EXPECT_EQ(Contents("/dev/shm" + planted), "Z") << "the planted map was written";

  ::kill(second, SIGTERM);
  EXPECT_EQ(EndsWithin(second, 5000ms), 0) << Contents(b.home / "emulator.log");
  bool playerEnded = false;
  for (int i = 0; i < 250 && !playerEnded; ++i) {
    std::this_thread::sleep_for(20ms);
    playerEnded = ProcessesOf(b.uid, "tessomu").empty();
  }
  EXPECT_TRUE(playerEnded) << "the player outlived its emulator";
}

// A link the first user planted in a shared sticky folder is refused by
// every output of the second user's tvcrun, and a file the second user
// made read-only is never replaced; both stay as they were.
TEST_F(TwoUsers, PlantedLinksAndReadOnlyTargetsAreRefusedAndKept) {
  const User& a = users[0];
  const User& b = users[1];
  const fs::path precious = b.home / "precious", keep = b.home / "keep.tvs";
  std::ofstream(precious) << "precious";
  std::ofstream(keep) << "keep";
  Own(precious, b);
  Own(keep, b);
  ASSERT_EQ(::chmod(keep.c_str(), 0444), 0);
  const fs::path link = dir / "shared" / "out";
  fs::create_symlink(precious, link);
  Own(link, a);

  const std::string run = std::string(TVCRUN_PATH) + " --no-rom --frames 2 ";
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"--dump-mem " + link.string() + "@0:4", 1, "cannot write " + link.string() + ": link owned by another user"},
      {"--save-snapshot " + link.string(), 1, "cannot write " + link.string() + ": link owned by another user"},
      {"--printer " + link.string(), 2, "cannot write " + link.string() + ": link owned by another user"},
      {"--save-snapshot keep.tvs", 1, "cannot write keep.tvs: Permission denied"},
      {"--save-cas keep.tvs@0:16", 1, "cannot write keep.tvs: Permission denied"},
      {"--printer keep.tvs", 2, "cannot write keep.tvs: Permission denied"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunProcess(As(b, run + c.args + " 2>&1"));
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(Contents(precious), "precious") << c.args;
    EXPECT_EQ(Contents(keep), "keep") << c.args;
  }
  EXPECT_TRUE(fs::is_symlink(link));
  // A link the user made in the same folder is followed as before.
  const fs::path mine = dir / "shared" / "mine";
  fs::create_symlink(b.home / "dump", mine);
  Own(mine, b);
  std::ofstream(b.home / "dump") << "old";
  Own(b.home / "dump", b);
  EXPECT_EQ(RunProcess(As(b, run + "--dump-mem " + mine.string() + "@0:4 2>&1")).status, 0);
  EXPECT_EQ(Contents(b.home / "dump"), std::string(4, '\0'));
}

}  // namespace
