#pragma once
// A remote debugger's way in: a TCP server (one client at a time), the
// protocol session of the client that is connected, and the target over
// the machine. The owner of the machine polls it once per frame and while
// the machine stands, runs the machine when the client asks for it
// (target().runWanted(), then target().Run()) and polls again after the run,
// which reports the stop to the client.

#include <functional>
#include <memory>
#include <string>

#include "core/machine.h"
#include "platform/tcp_server.h"
#include "remote/machine_target.h"
#include "remote/session.h"

enum class RemoteProtocol { Gdb, Dzrp };

// "GDB", "DZRP": the protocol's name as the notices say it.
const char* RemoteProtocolName(RemoteProtocol p);

class RemoteLink {
 public:
  // The client's breakpoints and watchpoints go into `d`, the machine's debugger.
  RemoteLink(Machine& m, Debugger& d, RemoteProtocol protocol);
  ~RemoteLink();

  // Listens on "[HOST:]PORT" (127.0.0.1 unless HOST is given). Empty on
  // success, else why not; warning() then says when the address is not a
  // loopback one.
  std::string Listen(const std::string& where);
  const std::string& warning() const { return warning_; }
  const std::string& address() const { return server_.address(); }
  int port() const { return server_.port(); }
  RemoteProtocol protocol() const { return protocol_; }

  MachineTarget& target() { return target_; }
  bool connected() const { return session_ != nullptr; }
  const std::string& peer() const { return peer_; }
  // The client asked for the machine's end (GDB's k).
  bool killed() const { return killed_; }

  // tvcrun: the machine stands until the first client comes; a DZRP client then starts it.
  bool startsMachine = false;

  // A client came or went: the words for the status bar and standard error.
  std::function<void(const std::string&)> onNotice;

  // Socket, session and stop reports; never blocks.
  void Poll();
  // For tvcrun: blocks until a client is connected.
  void WaitForClient();
  // For tvcrun: serves the client while the machine stands; returns when
  // the machine is to run (or the client asked for its end).
  void ServeWhileStopped();

 private:
  void Flush();
  void EndSession();

  RemoteProtocol protocol_;
  TcpServer server_;
  MachineTarget target_;
  std::unique_ptr<RemoteSession> session_;
  std::string warning_, peer_;
  bool killed_ = false;
};
