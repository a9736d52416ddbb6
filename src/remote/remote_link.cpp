/*
 * Carries one client's session between the TCP server and the machine's target. Poll takes the
 * socket's events and bytes, creates the session on a connect, feeds it, flushes its output and
 * ends it once it has finished or the client has gone. The machine does not run in here: the owner
 * runs it when the target wants that, and the next Poll reports the stop.
 */
#include "remote/remote_link.h"

#include "remote/dzrp_server.h"
#include "remote/gdb_server.h"
#include "remote/listen_address.h"

namespace {
constexpr int kWaitMs = 50;
}  // namespace

const char* RemoteProtocolName(RemoteProtocol p) { return p == RemoteProtocol::Gdb ? "GDB" : "DZRP"; }

RemoteLink::RemoteLink(Machine& m, Debugger& d, RemoteProtocol protocol) : protocol_(protocol), target_(m, d) {
  target_.owner = RemoteProtocolName(protocol);
}

RemoteLink::~RemoteLink() {
  Flush();
  server_.CloseClient();
}

std::string RemoteLink::Listen(const std::string& where) {
  std::string host;
  int port = 0;
  if (std::string e = ParseListenAddress(where, host, port); !e.empty()) return where + ": " + e;
  if (std::string e = server_.Listen(host.empty() ? kLoopbackHost : host, port); !e.empty()) return e;
  if (!server_.loopback())
    warning_ = std::string(RemoteProtocolName(protocol_)) + " server on " + server_.address() +
               ": not a loopback address, anyone who can reach it controls the machine";
  return {};
}

void RemoteLink::Poll() {
  std::string received;
  const TcpServer::Events e = server_.Poll(received);
  if (e.connected) {
    if (protocol_ == RemoteProtocol::Gdb)
      session_ = std::make_unique<GdbServer>(target_);
    else
      session_ = std::make_unique<DzrpServer>(target_);
    peer_ = e.peer;
    // Must come before the Running test below, so that a machine already running is not resumed
    // again.
    target_.Attach();
    // DeZog finds the machine running; tvcrun's machine waits for the first client to start.
    if (protocol_ == RemoteProtocol::Dzrp && startsMachine && !target_.Running()) target_.Resume({});
    startsMachine = false;
    session_->Attached();
    if (onNotice) onNotice(std::string(RemoteProtocolName(protocol_)) + " client " + peer_ + " connected");
  }
  if (session_ && !received.empty())
    session_->Feed(reinterpret_cast<const uint8_t*>(received.data()), received.size());
  // Flushed before the finished check, so that a last reply is handed to the server before
  // CloseClient.
  Flush();
  if (session_ && session_->finished()) {
    // Copied while the session still exists; EndSession reads it to decide whether the machine
    // runs on.
    killed_ = session_->killed();
    server_.CloseClient();
    EndSession();
  } else if (e.disconnected && session_) {
    EndSession();
  }
}

// The stop the client waits for, then whatever the session has to say.
void RemoteLink::Flush() {
  if (!session_) return;
  // Resume sets Running at once, so a run that is wanted but not yet begun is not reported as a
  // stop.
  if (session_->awaitingStop() && !target_.Running()) session_->Stopped(target_.stop());
  if (session_->hasOutput()) server_.Send(session_->TakeOutput());
}

void RemoteLink::EndSession() {
  session_.reset();
  if (onNotice) onNotice(std::string(RemoteProtocolName(protocol_)) + " client " + peer_ + " left");
  peer_.clear();
  // A client that leaves (detaches, or just goes) lets the machine run on;
  // one that asked for the end leaves it standing.
  if (!killed_) target_.Detach();
}

void RemoteLink::WaitForClient() {
  while (!session_) {
    server_.Wait(kWaitMs);
    Poll();
  }
}

void RemoteLink::ServeWhileStopped() {
  for (;;) {
    Poll();
    // A client that leaves a standing machine ends this loop too: Detach resumes the target, which
    // sets runWanted.
    if (target_.runWanted() || killed_) return;
    server_.Wait(kWaitMs);
  }
}
