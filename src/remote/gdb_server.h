#pragma once
// GDB's remote serial protocol over a Target, all-stop with one thread.
//
// Framing: "$data#cc" with a two-digit checksum of the bytes as sent; "}"
// escapes the next byte (XOR 20h), "*" repeats the previous character
// (count + 29) more times; each packet is acknowledged with "+" (or "-"
// for a bad checksum, which makes the sender repeat it) until the client
// turns acknowledgements off with QStartNoAckMode; byte 03h outside a
// packet is the interrupt. A packet longer than the size we announce is
// read to its end and answered with an error; nothing a client sends ends
// the session but D and k.
//
// Registers go in the order of GDB's Z80 target, 16 bits little-endian
// each. Packets that would reach the host's files or programs (vFile,
// qXfer:exec-file, vRun, !) get the empty reply, as for any packet we do
// not know.

#include <map>
#include <tuple>

#include "remote/session.h"

class GdbServer : public RemoteSession {
 public:
  using RemoteSession::RemoteSession;

  // The largest packet we take (and say in qSupported), in bytes of data.
  static constexpr size_t kPacketSize = 0x4000;

  void Attached() override;
  void Feed(const uint8_t* data, size_t size) override;
  void Stopped(const Stop& stop) override;

 private:
  enum class In : uint8_t { Idle, Data, Check1, Check2 };
  void Packet(const std::string& raw, bool overflowed, int checksum);
  std::string Reply(const std::string& packet);
  void Send(const std::string& payload);
  std::string StopReply(const Stop& stop) const;

  // The command handlers: each returns the reply's payload.
  std::string Query(const std::string& p);
  std::string ReadRegisters();
  std::string WriteRegisters(const std::string& p);
  std::string ReadRegister(const std::string& p);
  std::string WriteRegister(const std::string& p);
  std::string ReadMemory(const std::string& p);
  std::string WriteMemory(const std::string& p, bool binary);
  std::string Resume(const std::string& p, Motion::Kind kind, bool withSignal);
  std::string ResumeCont(const std::string& p);
  std::string Point(const std::string& p, bool insert);
  std::string Detach();
  std::string Kill();

  In in_ = In::Idle;
  std::string raw_;
  bool overflowed_ = false;
  int sum_ = 0;
  bool acks_ = true;
  bool replyLater_ = false;  // the packet in hand resumed the machine
  std::string lastSent_;  // framed, for a "-" from the client
  Stop last_{StopWhy::Step, 0, {}};
  // The client's breakpoints and watchpoints: (0 or Z type, address, length) -> the target's handle.
  using PointKey = std::tuple<int, int, int>;
  std::map<PointKey, int> points_;
};
