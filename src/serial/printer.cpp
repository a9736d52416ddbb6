/*
 * Passes strobed bytes to the host, maps machine codes to window characters, and carries the
 * printer latch through the whole-machine state and the monitors' view.
 */
#include "serial/printer.h"

#include "core/display_chars.h"
#include "core/host.h"
#include "core/staged_machine.h"

void PrinterStrobe(Machine& m, uint8_t byte) { m.host->PrinterByte(byte); }

char32_t PrinterChar(uint8_t k) {
  // Tested first, so the table lookup below gets no code above 159.
  if (k >= 160) return U'.';
  if (k >= kFirstTableCode) return DisplayTableChar(k);
  return k;
}

namespace {
// Saving, loading and checking share this one field list, so their order cannot drift apart.
template <class Io, class M>
void PrinterFields(Io& io, M& m) {
  io.Byte(m.printer.byte);
  io.Bool(m.printer.soundPlaying);
}
}  // namespace

void SavePrinterState(const Machine& m, StateWriter& w) { PrinterFields(w, m); }
void LoadPrinterState(Machine& m, StateReader& r) { PrinterFields(r, m); }
void CheckPrinterState(StagedMachine& s, StateChecker& r) { PrinterFields(r, s); }

DeviceView PrinterView(const Machine& m) {
  DeviceView v;
  v.Number("byte", m.printer.byte);
  v.Number("soundPlaying", m.printer.soundPlaying);
  return v;
}
