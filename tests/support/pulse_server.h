#pragma once
// A PulseAudio server of the test's own, started and stopped by the test:
// a null sink of 22050 Hz mono 8-bit in a private runtime folder, reached
// through its own socket, and parec recording the sink's monitor with the
// arrival time of every piece it reads.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace pulse_test {

using Clock = std::chrono::steady_clock;

// Starts `argv` with the environment plus `extra`; stdout to `outFd` when >= 0.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra, int outFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> a, en;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) en.push_back(const_cast<char*>(s.c_str()));
  en.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, a[0], &actions, nullptr, a.data(), en.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class Server {
 public:
  // Starts the server and waits (up to 10 s) until its socket answers.
  bool Start() {
    if (dir_.empty()) return false;
    socket_ = (dir_ / "pulse.sock").string();
    pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                  "--disallow-module-loading=no", "--log-target=stderr",
                  "--load=module-null-sink sink_name=kvnull format=u8 rate=22050 channels=1",
                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                 {"XDG_RUNTIME_DIR=" + dir_.str(), "HOME=" + dir_.str()});
    if (pid_ < 0) return false;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      if (Answers()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  ~Server() {
    EndProcess(pid_);  // then its folder goes
  }
  std::string address() const { return "unix:" + socket_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  bool Answers() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    socket_.copy(a.sun_path, sizeof a.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
  }
  TempDir dir_{"kv_pulse"};
  std::string socket_;
  pid_t pid_ = -1;
};

// parec on the null sink's monitor, 22050 Hz mono unsigned 8-bit.
class Recorder {
 public:
  struct Stamp {
    size_t end;  // samples received so far
    Clock::time_point at;
  };
  bool Start(const Server& server) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = Spawn({"parec", "--server=" + server.address(), "-d", "kvnull.monitor", "--rate=22050", "--channels=1",
                  "--format=u8", "--latency-msec=20", "--raw"},
                 {}, fds[1]);
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] {
      uint8_t buf[4096];
      ssize_t n;
      while ((n = read(fd_, buf, sizeof buf)) > 0) {
        std::lock_guard<std::mutex> hold(lock_);
        samples_.insert(samples_.end(), buf, buf + n);
        stamps_.push_back({samples_.size(), Clock::now()});
      }
    });
    return pid_ > 0;
  }
  void Stop() {
    EndProcess(pid_);
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  ~Recorder() { Stop(); }
  size_t size() {
    std::lock_guard<std::mutex> hold(lock_);
    return samples_.size();
  }
  std::vector<uint8_t> samples() {
    std::lock_guard<std::mutex> hold(lock_);
    return samples_;
  }
  // When sample `i` came out of the sink: the time its piece arrived, less
  // the samples that followed it in that piece.
  Clock::time_point HeardAt(size_t i) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Stamp& s : stamps_)
      if (s.end > i) return s.at - std::chrono::microseconds((s.end - i) * 1000000 / 22050);
    return Clock::time_point{};
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::mutex lock_;
  std::vector<uint8_t> samples_;
  std::vector<Stamp> stamps_;
};

}  // namespace pulse_test
