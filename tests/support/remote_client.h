#pragma once
// Clients of our own for the remote debugging servers, written from the
// protocols' documents: a TCP connection on the loopback, GDB's packet
// framing, DZRP's messages; and a program started in the background whose
// standard error is kept, for the servers' announcements.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using RemoteClock = std::chrono::steady_clock;
inline constexpr auto kRemotePatience = std::chrono::seconds(20);

// A connection to HOST:PORT; bytes with a deadline.
class TcpClient {
 public:
  TcpClient() = default;
  TcpClient(const TcpClient&) = delete;
  ~TcpClient() { Close(); }

  // 0 on success, else the errno of the failed connect.
  int Connect(const std::string& host, int port) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      const int e = errno;
      Close();
      return e;
    }
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return 0;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool open() const { return fd_ >= 0; }

  bool Send(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }
  // Exactly n bytes, or fewer when the peer closed or the deadline passed.
  std::string Read(size_t n, std::chrono::milliseconds patience = kRemotePatience) {
    const auto deadline = RemoteClock::now() + patience;
    while (buffered_.size() < n && Fill(deadline)) {
    }
    const size_t take = std::min(n, buffered_.size());
    std::string out = buffered_.substr(0, take);
    buffered_.erase(0, take);
    return out;
  }
  // True when the peer closed the connection within the patience (no byte came).
  bool ClosedByPeer(std::chrono::milliseconds patience = kRemotePatience) {
    const auto deadline = RemoteClock::now() + patience;
    while (Fill(deadline)) {
    }
    return eof_ && buffered_.empty();
  }
  // Bytes that came without being asked for, after waiting `ms`.
  std::string Pending(int ms) {
    const auto deadline = RemoteClock::now() + std::chrono::milliseconds(ms);
    while (Fill(deadline)) {
    }
    std::string out;
    out.swap(buffered_);
    return out;
  }

 private:
  bool Fill(RemoteClock::time_point deadline) {
    if (fd_ < 0 || eof_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - RemoteClock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char b[65536];
    const ssize_t n = recv(fd_, b, sizeof b, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    buffered_.append(b, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool eof_ = false;
  std::string buffered_;
};

// GDB's side of the remote serial protocol.
class GdbClient {
 public:
  TcpClient tcp;
  bool acks = true;

  static std::string Frame(const std::string& data) {
    int sum = 0;
    for (unsigned char c : data) sum += c;
    char check[3];
    std::snprintf(check, sizeof check, "%02x", sum & 0xFF);
    return "$" + data + "#" + check;
  }
  // One packet from the server: its data, or nullopt (with what came in `junk`).
  std::optional<std::string> ReadPacket() {
    std::string c;
    do {
      c = tcp.Read(1);
      if (c.empty()) return std::nullopt;
    } while (c != "$");
    std::string data;
    for (;;) {
      c = tcp.Read(1);
      if (c.empty()) return std::nullopt;
      if (c == "#") break;
      data += c;
    }
    const std::string check = tcp.Read(2);
    int sum = 0;
    for (unsigned char ch : data) sum += ch;
    char want[3];
    std::snprintf(want, sizeof want, "%02x", sum & 0xFF);
    if (check != want) return std::nullopt;
    if (acks) tcp.Send("+");
    return data;
  }
  // Sends a packet and returns the reply's data ("" for the empty reply).
  std::optional<std::string> Ask(const std::string& data) {
    if (!tcp.Send(Frame(data))) return std::nullopt;
    if (acks && tcp.Read(1) != "+") return std::nullopt;
    return ReadPacket();
  }
};

// DeZog's side of DZRP.
class DzrpClient {
 public:
  TcpClient tcp;
  uint8_t seq = 0;

  struct Message {
    uint8_t seq = 0;
    std::vector<uint8_t> payload;
  };
  static std::string Command(uint8_t seq, uint8_t id, const std::vector<uint8_t>& payload) {
    std::string out;
    const uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>(n >> (8 * i) & 0xFF);
    out += static_cast<char>(seq);
    out += static_cast<char>(id);
    out.append(payload.begin(), payload.end());
    return out;
  }
  std::optional<Message> ReadMessage() {
    const std::string head = tcp.Read(4);
    if (head.size() != 4) return std::nullopt;
    const uint32_t n = static_cast<uint8_t>(head[0]) | static_cast<uint8_t>(head[1]) << 8 |
                       static_cast<uint8_t>(head[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(head[3])) << 24;
    if (n < 1) return std::nullopt;
    const std::string body = tcp.Read(n);
    if (body.size() != n) return std::nullopt;
    Message m;
    m.seq = static_cast<uint8_t>(body[0]);
    m.payload.assign(body.begin() + 1, body.end());
    return m;
  }
  // Sends a command and returns its response's payload (notifications before it are kept).
  std::optional<std::vector<uint8_t>> Ask(uint8_t id, const std::vector<uint8_t>& payload = {}) {
    seq = static_cast<uint8_t>(seq % 255 + 1);
    if (!tcp.Send(Command(seq, id, payload))) return std::nullopt;
    for (;;) {
      auto m = ReadMessage();
      if (!m) return std::nullopt;
      if (m->seq == 0) {
        notifications.push_back(m->payload);
        continue;
      }
      if (m->seq != seq) return std::nullopt;
      return m->payload;
    }
  }
  // The next NTF_PAUSE (one that came with a response first).
  std::optional<std::vector<uint8_t>> NextNotification() {
    if (!notifications.empty()) {
      auto n = notifications.front();
      notifications.erase(notifications.begin());
      return n;
    }
    auto m = ReadMessage();
    if (!m || m->seq != 0) return std::nullopt;
    return m->payload;
  }
  std::vector<std::vector<uint8_t>> notifications;
};

// A program in the background; its standard error goes to a file that the test reads.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const std::string& stderrFile, const std::string& stdoutFile)
      : stderrFile_(stderrFile) {
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, a[0], &actions, nullptr, a.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Stderr() const {
    std::ifstream f(stderrFile_);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The first match of `pattern`'s group 1 in standard error, waiting for it to appear.
  std::optional<std::string> AwaitStderr(const std::string& pattern) {
    const std::regex re(pattern);
    const auto deadline = RemoteClock::now() + kRemotePatience;
    while (RemoteClock::now() < deadline) {
      std::smatch m;
      const std::string text = Stderr();
      if (std::regex_search(text, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
      if (Exited()) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  // The port a server announced ("... server on 127.0.0.1:PORT").
  int AwaitPort() {
    const auto p = AwaitStderr(R"(server on [0-9.]+:([0-9]+))");
    return p ? std::stoi(*p) : -1;
  }
  // The exit status, waiting for the end; -1 when it did not end in time.
  int Wait(std::chrono::milliseconds patience = kRemotePatience) {
    const auto deadline = RemoteClock::now() + patience;
    while (RemoteClock::now() < deadline) {
      if (Exited()) return status_;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  bool Exited() {
    if (pid_ <= 0) return true;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    pid_ = -1;
    return true;
  }
  pid_t pid_ = -1;
  int status_ = -1;
  std::string stderrFile_;
};
