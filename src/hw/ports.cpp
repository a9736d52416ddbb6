/*
 * Dispatches the processor's IN and OUT by port number. A write goes to the device behind the
 * port, changes bits of the status element or, by default, is stored through SetPortElement, which
 * also keeps the page map current. Reads are decoded separately in PortValue, so a stored value
 * need not read back: a port without a read case gives 255.
 */
#include "hw/ports.h"

#include "core/host.h"
#include "hw/memory.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "serial/printer.h"
#include "serial/uart.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "video/border.h"

namespace {

uint8_t PortValue(Machine& m, uint8_t port);

// A write with bit 7 clear sends the byte last stored in port 1 to the printer. The noise starts
// with a line's first byte, and soundPlaying holds it off until byte 10, the line feed, ends the
// line.
void WritePort6(Machine& m, uint8_t value) {
  if (!(value & 0x80)) {  // printer strobe, active low
    m.printer.byte = m.ports[1];
    m.ports[kStatus] &= 0x7F;
    PrinterStrobe(m, m.printer.byte);
    if (!m.printer.soundPlaying) {
      PlayPrinterNoise(m);
      m.printer.soundPlaying = true;
    }
    if (m.printer.byte == 10) m.printer.soundPlaying = false;
  }
  m.ports[6] = value;
  // Bits 2 to 5 set the level in steps of 2 from 16 to 46: 0x14 gives 20 / 2 + 16 = 26.
  m.sound.slotLevels[SoundSlot(m)] = static_cast<uint8_t>((m.ports[6] & 0x3C) / 2 + 16);
}

uint8_t ReadStatus(Machine& m) {
  uint8_t s = m.ports[kStatus];
  s = m.options.screenBW ? (s & ~0x40) : (s | 0x40);
  s |= 0x80;
  s = TapeInputLevel(m) ? (s | 0x20) : (s & ~0x20);
  m.ports[kStatus] = s;
  return s;
}

}  // namespace


void SetPortElement(Machine& m, int n, uint8_t value) {
  m.ports[n] = value;
  if (SteersPageMap(n)) RefreshPageMap(m);
}

void PortOut(Machine& m, uint8_t port, uint8_t value) {
  if (m.watches.ports && (m.watches.port[port] & static_cast<uint8_t>(Access::Out))) [[unlikely]]
    NoteAccess(m.watches, Access::Out, false, port, value);
  switch (port) {
    case 0x00:
      BorderSet(m, value);
      m.ports[0] = value;
      return;
    case 0x06: WritePort6(m, value); return;
    case 0x07: m.ports[kStatus] |= 0x10; return;
    case 0x0C: case 0x0D: case 0x0E: return;  // decoded with port 15, not stored
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: FdcWrite(m, port, value); return;
    case 0x20: Senddata(m, value); return;
    case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x56: case 0x57:
      TapeOutputToggle(m);
      return;
    case 0x58: case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x5F:
      // The low two port bits pick the status bit, so 0x5A and 0x5E both set bit 2.
      m.ports[kStatus] |= 1 << (port & 3);
      return;
    case 0x70: case 0x72: case 0x74: case 0x76:
      m.ports[port] = value;
      m.crtc[18] = value & 0x1F;
      return;
    case 0x71: case 0x73: case 0x75: case 0x77:
      // Register numbers above 15 are dropped, which keeps a data write from overwriting the
      // selection held in element 18.
      if (m.crtc[18] <= 15) m.crtc[m.crtc[18]] = value;
      return;
    case 0xFE: case 0xFF: SaaWrite(m, port, value); return;
    default: SetPortElement(m, port, value); return;  // stored; 2, 3, 15, 24, 160 remap
  }
}

uint8_t PortIn(Machine& m, uint8_t port) {
  const uint8_t value = PortValue(m, port);
  if (m.watches.ports && (m.watches.port[port] & static_cast<uint8_t>(Access::In))) [[unlikely]]
    NoteAccess(m.watches, Access::In, false, port, value);
  return value;
}

namespace {
uint8_t PortValue(Machine& m, uint8_t port) {
  switch (port) {
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: return FdcRead(m, port);
    case 0x20: return GetSerialData(m);
    case 0x21: return GetUARTstate(m);
    // A held key is a 1 in the matrix but a 0 on the port: with only bit 1 down in the row picked
    // by port 3, the result is 255 - 2 = 253.
    case 0x58: case 0x5C: return 255 - m.keyboard.matrix[m.ports[3] & 0x0F];
    case 0x59: case 0x5D: return ReadStatus(m);
    case 0x5A: case 0x5E: return m.options.floppy ? 0xF2 : 0xF3;
    case 0x5B: case 0x5F: SetSoundCountdown(m.cpu, SoundReload(m)); return 255;
    case 0x71: case 0x73: case 0x75: case 0x77: {
      const int sel = m.crtc[18];
      return (sel >= 12 && sel <= 18) ? static_cast<uint8_t>(m.crtc[sel]) : 255;
    }
    default: return 255;
  }
}
}  // namespace
