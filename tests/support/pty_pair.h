#pragma once
// A real pseudo-terminal pair: the test holds the master end and hands the
// slave's path to the code under test, which opens it as its serial device.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

struct PtyPair {
  int master = -1;
  std::string slavePath;
  int slave = -1;  // kept open so that the line stays up between the device's opens

  PtyPair() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    slavePath = ttyname(slave);
    termios t{};
    tcgetattr(master, &t);
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);
  }
  ~PtyPair() {
    CloseMaster();
    if (slave >= 0) close(slave);
  }
  void CloseMaster() {
    if (master >= 0) close(master);
    master = -1;
  }
  void Send(const std::string& bytes) const { (void)!write(master, bytes.data(), bytes.size()); }
  // Reads until `count` bytes came or `ms` passed.
  std::string Receive(size_t count, int ms = 2000) const {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) == 1 && (p.revents & POLLIN)) {
        char buf[256];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
      }
    }
    return got;
  }
  // Waits until the slave side has `count` bytes to read (the line delivers asynchronously).
  bool WaitReadable(int fd, int ms = 2000) const {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
  }
};
