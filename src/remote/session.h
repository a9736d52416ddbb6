#pragma once
// One client's conversation with a protocol server, without the socket:
// bytes in, bytes out. The program that owns the connection feeds what
// arrives, sends what the session wrote, hands it the machine's stop after
// a resume, and closes the connection once the session has finished.

#include <cstddef>
#include <cstdint>
#include <string>

#include "remote/target.h"

class RemoteSession {
 public:
  explicit RemoteSession(Target& target) : target_(target) {}
  virtual ~RemoteSession() = default;
  RemoteSession(const RemoteSession&) = delete;
  RemoteSession& operator=(const RemoteSession&) = delete;

  // The client has just connected.
  virtual void Attached() = 0;
  virtual void Feed(const uint8_t* data, size_t size) = 0;
  // The machine stopped while the client waited for it (after a resume).
  virtual void Stopped(const Stop& stop) = 0;

  // True while the client waits for the machine to stop.
  bool awaitingStop() const { return awaiting_; }
  // The client said goodbye (or asked the machine to end): close after the output.
  bool finished() const { return finished_; }
  // The client asked for the machine's end (GDB's k), not a detach.
  bool killed() const { return killed_; }
  // What is to be sent; the owner takes it.
  std::string TakeOutput() {
    std::string taken;
    taken.swap(out_);
    return taken;
  }
  bool hasOutput() const { return !out_.empty(); }

 protected:
  Target& target_;
  std::string out_;
  bool awaiting_ = false, finished_ = false, killed_ = false;
};
