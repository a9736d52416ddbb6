#include "serial/uart.h"

#include <algorithm>
#include <array>

#include "core/staged_machine.h"

namespace {

// The camera's pan and tilt commands (PTZ Pelco-P, address 1).
constexpr std::array<std::array<uint8_t, 3>, 4> kCameraBytes = {{
    {67, 254, 0},  // left
    {64, 1, 0},    // right
    {76, 0, 254},  // up
    {64, 0, 1},    // down
}};

// Bytes already read are dropped from the front once they are the larger part.
void Compact(Uart& u) {
  if (u.inHead == u.in.size()) {
    u.in.clear();
    u.inHead = 0;
  } else if (u.inHead > u.in.size() / 2) {
    u.in.erase(0, u.inHead);
    u.inHead = 0;
  }
}

}  // namespace

uint8_t GetSerialData(Machine& m) {
  Uart& u = m.uart;
  if (u.inHead >= u.in.size()) return 0;
  const auto byte = static_cast<uint8_t>(u.in[u.inHead++]);
  ++u.inChanges;
  return byte;
}

uint8_t GetUARTstate(const Machine& m) { return m.uart.inHead < m.uart.in.size() ? 0x87 : 0x85; }

uint8_t UartPeek(const Machine& m) {
  return m.uart.inHead < m.uart.in.size() ? static_cast<uint8_t>(m.uart.in[m.uart.inHead]) : 0;
}

void Senddata(Machine& m, uint8_t byte) {
  m.uart.out.push_back(static_cast<char>(byte));
  m.uart.outEcho.push_back(static_cast<char>(byte));
}

void UartReceiveTick(Machine& m, SerialPort* port) {
  Uart& u = m.uart;
  Compact(u);
  if (!port || !port->isOpen()) return;
  uint8_t transfer[kTransferBytes];
  const int got = port->Read(transfer, kTransferBytes);
  if (got > 0) {
    u.in.append(reinterpret_cast<const char*>(transfer), static_cast<size_t>(got));
    ++u.inChanges;
  }
}

void UartSendTick(Machine& m, SerialPort* port) {
  Uart& u = m.uart;
  if (u.out.empty()) return;
  if (port && port->isOpen()) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(u.out.data());
    for (size_t at = 0; at < u.out.size(); at += kTransferBytes) {
      const size_t count = std::min<size_t>(kTransferBytes, u.out.size() - at);
      port->Write(bytes + at, static_cast<int>(count));
      if (!port->isOpen()) break;  // the device went away during the write
    }
  }
  u.out.clear();
  u.outEcho.clear();
}

void UartClear(Machine& m) {
  Uart& u = m.uart;
  u.in.clear();
  u.inHead = 0;
  u.out.clear();
  u.outEcho.clear();
  ++u.inChanges;
}

void UartReplaceOut(Machine& m, const std::string& bytes) { m.uart.out = bytes; }

void UartCamera(Machine& m, Camera direction) {
  const auto& b = kCameraBytes[static_cast<size_t>(direction)];
  m.uart.out.append(reinterpret_cast<const char*>(b.data()), b.size());
}

namespace {
// A queue holds at most this much in a state file (far more than the
// timers let pile up); a longer one is a damaged file.
constexpr size_t kLongestQueue = size_t(1) << 24;

template <class Io, class M>
void UartFields(Io& io, M& m) {
  auto& u = m.uart;
  io.Text(u.in, kLongestQueue);
  io.Int(u.inHead, 0, static_cast<int64_t>(u.in.size()));
  io.Text(u.out, kLongestQueue);
  io.Text(u.outEcho, kLongestQueue);
  io.Int(u.inChanges, 0, UINT32_MAX);
}
}  // namespace

void SaveUartState(const Machine& m, StateWriter& w) { UartFields(w, m); }
void LoadUartState(Machine& m, StateReader& r) { UartFields(r, m); }
void CheckUartState(StagedMachine& s, StateChecker& r) { UartFields(r, s); }

DeviceView UartView(const Machine& m) {
  DeviceView v;
  v.Text("in", UartIncoming(m));
  v.Number("inChanges", m.uart.inChanges);
  v.Text("out", m.uart.out);
  v.Text("outEcho", m.uart.outEcho);
  return v;
}
