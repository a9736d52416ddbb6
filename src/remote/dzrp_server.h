#pragma once
// DeZog's remote protocol (DZRP 2.x) over a Target.
//
// A command is a 4-byte little-endian payload length, a sequence number,
// the command id and its payload; the response carries the length of
// everything after the length field, the same sequence number and the
// response payload; a notification has sequence number 0. The machine
// runs on while the client is connected until it pauses the machine or a
// break hits; each such stop is announced by NTF_PAUSE.
//
// A command we do not serve (the ZX Spectrum Next's banks and sprites) or
// one too short for its fields gets an empty response; a message longer
// than we take is read to its end and answered the same way. Nothing a
// client sends ends the session but CLOSE.

#include <map>
#include <tuple>
#include <vector>

#include "remote/session.h"

class DzrpServer : public RemoteSession {
 public:
  using RemoteSession::RemoteSession;

  // The protocol version we speak; a client of the same major version is
  // answered with its own version.
  static constexpr uint8_t kVersion[3] = {2, 1, 0};
  // The longest payload taken: a whole-machine state fits.
  static constexpr uint32_t kMaxPayload = 1u << 20;
  static constexpr size_t kMaxLoopback = 8192;

  void Attached() override;
  void Feed(const uint8_t* data, size_t size) override;
  void Stopped(const Stop& stop) override;

  // The notification id and the reasons of NTF_PAUSE.
  static constexpr uint8_t kNtfPause = 1;
  enum Reason : uint8_t { kNone = 0, kManual = 1, kBreakpoint = 2, kWatchRead = 3, kWatchWrite = 4, kOther = 255 };

 private:
  using Bytes = std::vector<uint8_t>;
  void Command(uint8_t seq, uint8_t id, const Bytes& payload);
  void Respond(uint8_t seq, const Bytes& payload);
  void Notify(uint8_t reason, int address, const std::string& text);

  Bytes Init(const Bytes& p);
  Bytes GetRegisters(const Bytes& p);
  Bytes SetRegister(const Bytes& p);
  Bytes Continue(const Bytes& p);
  Bytes Pause(const Bytes& p);
  Bytes ReadMem(const Bytes& p);
  Bytes WriteMem(const Bytes& p);
  Bytes Loopback(const Bytes& p);
  Bytes ReadPort(const Bytes& p);
  Bytes WritePort(const Bytes& p);
  Bytes InterruptOnOff(const Bytes& p);
  Bytes AddBreakpoint(const Bytes& p);
  Bytes RemoveBreakpoint(const Bytes& p);
  Bytes Watchpoint(const Bytes& p, bool add);
  Bytes AddWatchpoint(const Bytes& p) { return Watchpoint(p, true); }
  Bytes RemoveWatchpoint(const Bytes& p) { return Watchpoint(p, false); }
  Bytes ReadState(const Bytes& p);
  Bytes WriteState(const Bytes& p);
  Bytes Close(const Bytes& p);

  struct Row {
    uint8_t id;
    size_t minimum;  // the fewest payload bytes the command needs
    Bytes (DzrpServer::*handler)(const Bytes&);
  };
  static const Row kCommands[];

  Bytes in_;                 // the message being gathered
  uint64_t skipLeft_ = 0;    // bytes of an oversized payload still to be dropped
  std::map<int, int> breakpoints_;  // our id -> the target's handle
  std::map<std::tuple<int, int, uint8_t>, int> watchpoints_;  // (start, size, access) -> the target's handle
  int nextId_ = 1;
  bool stoodAlready_ = false;  // PAUSE came while the machine stood
};
