#include "ui/z80_monitor_dump.h"

#include <algorithm>
#include <string>

#include "core/device_view.h"
#include "core/machine.h"
#include "hw/memory.h"

namespace {

void AppendHex(QString& s, int value, int digits) {
  s += QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// Every character of the table lies in the Basic Multilingual Plane.
void AppendChar(QString& s, char32_t c) { s += QChar(static_cast<char16_t>(c)); }

}  // namespace

QString MemDumpRow(Machine& m, int address) {
  uint8_t bytes[16];
  // A look, not an access: no watchpoint sees the dump.
  for (int i = 0; i < 16; ++i) bytes[i] = MemInspect(m, std::min(address + i, 0xFFFF));
  QString s;
  s.reserve(72);
  AppendHex(s, address, 5);
  s += u": ";
  for (uint8_t b : bytes) {
    AppendHex(s, b, 2);
    s += u' ';
  }
  for (uint8_t b : bytes) AppendChar(s, DisplayChar(b));
  return s;
}

QString PortDumpRow(const DeviceView& ports, int port) {
  QString s;
  s.reserve(56);
  AppendHex(s, port, 5);
  s += u": ";
  for (int i = 0; i < 16; ++i) {
    AppendHex(s, static_cast<int>(ports.NumberOf("ports[" + std::to_string(std::min(port + i, 255)) + "]")), 2);
    s += u' ';
  }
  return s;
}
