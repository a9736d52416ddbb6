/*
 * Serves one TCP client at a time through non-blocking sockets. Listen binds the port, and
 * repeated Poll calls then accept a client, collect its bytes and push out queued output. Send
 * appends to the same queue and writes what the socket takes at once; the rest waits for a later
 * Poll, Send or CloseClient. Wait sleeps until a socket has something for Poll to do.
 */
#include "platform/tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

std::string Reason(int e) { return std::strerror(e); }

bool IsLoopback(const sockaddr* a) {
  if (a->sa_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24) == 127;
  if (a->sa_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

std::string Describe(const sockaddr* a) {
  char text[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (a->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(a);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
    return std::string(text) + ":" + std::to_string(port);
  }
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a);
  inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
  port = ntohs(v6->sin6_port);
  // Brackets keep the port's colon apart from those of the address, as in [::1]:80.
  std::string out = "[";
  out.append(text).append("]:").append(std::to_string(port));
  return out;
}

}  // namespace

TcpServer::~TcpServer() {
  CloseClient();
  if (listen_ >= 0) close(listen_);
}

std::string TcpServer::Listen(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int e = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0)
    return host + ": " + gai_strerror(e);
  std::string why = "no address";
  // The first address that both binds and listens wins; if none does, the last failure is the one
  // reported.
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      why = Reason(errno);
      continue;
    }
    const int one = 1;
    // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 2) != 0) {
      why = Reason(errno);
      close(fd);
      continue;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // Read back from the socket because port 0 lets the kernel choose the port.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    listen_ = fd;
    loopback_ = IsLoopback(reinterpret_cast<sockaddr*>(&bound));
    address_ = Describe(reinterpret_cast<sockaddr*>(&bound));
    port_ = bound.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port)
                                       : ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    break;
  }
  freeaddrinfo(found);
  return listen_ >= 0 ? std::string() : host + ":" + service + ": " + why;
}

TcpServer::Events TcpServer::Poll(std::string& received) {
  Events e;
  // Every waiting connection is taken: the first becomes the client, the others are refused.
  for (;;) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = listen_ < 0 ? -1 : accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    if (client_ >= 0) {
      close(fd);
      continue;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    client_ = fd;
    e.connected = true;
    e.peer = Describe(reinterpret_cast<sockaddr*>(&peer));
  }
  if (client_ < 0) return e;
  char buffer[16384];
  for (;;) {
    const ssize_t n = recv(client_, buffer, sizeof buffer, 0);
    if (n > 0) {
      received.append(buffer, static_cast<size_t>(n));
      continue;
    }
    // 0 bytes means the peer closed its side; EAGAIN only means that all has been read for now.
    // Bytes received before the end stay in `received`, even when the client is dropped here.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Drop(e);
    break;
  }
  if (client_ >= 0) WriteQueued();
  // Drop empties the queue, so a client lost in the read above is not dropped a second time.
  if (queued_.size() > kMaxQueued) Drop(e);
  return e;
}

void TcpServer::Send(const std::string& bytes) {
  if (client_ < 0) return;
  queued_ += bytes;
  WriteQueued();
}

void TcpServer::WriteQueued() {
  while (!queued_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would by default end the process.
    const ssize_t n = send(client_, queued_.data(), queued_.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // full (or gone: the next read says so)
    queued_.erase(0, static_cast<size_t>(n));
  }
}

void TcpServer::Drop(Events& e) {
  close(client_);
  client_ = -1;
  queued_.clear();
  e.disconnected = true;
}

void TcpServer::CloseClient(int ms) {
  if (client_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  WriteQueued();
  while (!queued_.empty() && std::chrono::steady_clock::now() < deadline) {
    // Waits in slices of at most 20 ms, so that the deadline is looked at again even if the client
    // never reads.
    pollfd p{client_, POLLOUT, 0};
    if (poll(&p, 1, 20) < 0 && errno != EINTR) break;
    if (p.revents & (POLLERR | POLLHUP)) break;
    WriteQueued();
  }
  close(client_);
  client_ = -1;
  queued_.clear();
}

void TcpServer::Wait(int ms) const {
  pollfd p[2];
  nfds_t n = 0;
  if (listen_ >= 0) p[n++] = {listen_, POLLIN, 0};
  // POLLOUT is asked for only with output queued: an idle socket is nearly always writable, and
  // the wait would return at once.
  if (client_ >= 0) p[n++] = {client_, static_cast<short>(POLLIN | (queued_.empty() ? 0 : POLLOUT)), 0};
  poll(p, n, ms);
}
