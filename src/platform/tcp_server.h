#pragma once
// A listening TCP socket that serves one client at a time, never blocking:
// the owner polls it once per frame and while the machine stands. A second
// client is accepted and closed at once. Bytes to send are queued and
// written as far as the socket takes them; a client that stops reading
// while the queue grows past a limit is dropped.

#include <string>

class TcpServer {
 public:
  TcpServer() = default;
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Listens on host:port (port 0: one the system picks). Empty on success,
  // else why not.
  std::string Listen(const std::string& host, int port);
  // The address listened on, "127.0.0.1:4000" ("[::1]:4000").
  const std::string& address() const { return address_; }
  int port() const { return port_; }
  // True when the address listened on is a loopback one.
  bool loopback() const { return loopback_; }

  struct Events {
    bool connected = false;     // a client came (its address in `peer`)
    bool disconnected = false;  // the client went (or was dropped)
    std::string peer;
  };
  // Accepts, reads all that has arrived into `received`, writes what is queued.
  Events Poll(std::string& received);
  void Send(const std::string& bytes);
  // Writes what is queued, waiting up to `ms` for the socket to take it, then closes the client.
  void CloseClient(int ms = 200);
  bool hasClient() const { return client_ >= 0; }
  // Sleeps until a client or its bytes arrive, or `ms` pass.
  void Wait(int ms) const;

  // A client whose unsent bytes pass this is dropped.
  static constexpr size_t kMaxQueued = 8u << 20;

 private:
  void WriteQueued();
  void Drop(Events& e);

  int listen_ = -1, client_ = -1;
  int port_ = 0;
  bool loopback_ = false;
  std::string address_;
  std::string queued_;
};
