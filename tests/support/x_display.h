#pragma once
// An X server of the test's own (Xvfb, on the first free display it picks),
// optionally with a real window manager (openbox) managing it, both ended
// with the object.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/pulse_server.h"
#include "support/temp_dir.h"

class XDisplay {
 public:
  // `screen` as Xvfb takes it ("1920x1080x24").
  bool Start(const std::string& screen) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    xvfb_ = pulse_test::Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, {}, fds[1]);
    ::close(fds[1]);
    char buf[32] = {};
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    if (xvfb_ <= 0 || n <= 0) return false;
    name_.assign(1, ':');
    name_.append(buf, static_cast<size_t>(n) - (buf[n - 1] == '\n'));
    return true;
  }

  // Starts openbox on the display and waits (up to 10 s) until it runs its
  // start-up command, that is until it manages the screen. Its settings and
  // caches live in a folder of the test's own.
  bool StartWindowManager() {
    if (home_.empty()) return false;
    const std::filesystem::path ready = home_ / "ready";
    wm_ = pulse_test::Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                            {"DISPLAY=" + name_, "HOME=" + home_.str(), "XDG_CONFIG_HOME=" + home_.str(),
                             "XDG_CACHE_HOME=" + home_.str(), "XDG_DATA_HOME=" + home_.str()});
    if (wm_ <= 0) return false;
    for (int i = 0; i < 500; ++i) {
      if (std::filesystem::exists(ready)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  ~XDisplay() {
    pulse_test::EndProcess(wm_);
    pulse_test::EndProcess(xvfb_);  // then the folder goes
  }
  const std::string& name() const { return name_; }

 private:
  pid_t xvfb_ = -1, wm_ = -1;
  std::string name_;
  TempDir home_{"kv_openbox"};
};
