// A section is the device's name, the length of its bytes, and the bytes
// the device's save gave. The load walks the table: each section must be
// there in its turn and its device must take exactly its bytes, so a cut
// file, a changed size inside and a file for another table are all told
// apart from a good one.

#include "devices/devices.h"

#include <iterator>
#include <memory>

#include "core/machine_state.h"
#include "hw/memory_state.h"
#include "keyboard/keyboard.h"
#include "media/cartridge.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "serial/printer.h"
#include "serial/uart.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "video/border.h"

namespace {

constexpr Device kDevices[] = {
    {"options", SaveOptionsState, LoadOptionsState},
    {"cpu", SaveCpuState, LoadCpuState},
    {"memory", SaveMemoryState, LoadMemoryState},
    {"ports", SavePortsState, LoadPortsState},
    {"cartridge", SaveCartridgeState, LoadCartridgeState},
    {"video", SaveVideoState, LoadVideoState},
    {"keyboard", SaveKeyboardState, LoadKeyboardState},
    {"tone", SaveToneState, LoadToneState},
    {"saa1099", SaveSaaState, LoadSaaState},
    {"tape", SaveTapeState, LoadTapeState},
    {"floppy", SaveFloppyState, LoadFloppyState},
    {"uart", SaveUartState, LoadUartState},
    {"printer", SavePrinterState, LoadPrinterState},
};

constexpr size_t kLongestName = 32;

// Every section onto `m`; empty when all were taken whole.
std::string LoadSections(Machine& m, std::span<const uint8_t> bytes) {
  StateReader outer(bytes);
  for (const Device& d : kDevices) {
    std::string name;
    outer.Text(name, kLongestName);
    std::vector<uint8_t> section;
    outer.Blob(section, bytes.size());
    if (!outer.ok()) return std::string("section ") + d.name + ": " + outer.why();
    if (name != d.name) return std::string("section ") + d.name + " missing (found \"" + name + "\")";
    StateReader inner(section);
    d.load(m, inner);
    if (!inner.ok()) return std::string("section ") + d.name + ": " + inner.why();
    if (!inner.AtEnd()) return std::string("section ") + d.name + ": longer than its fields";
  }
  if (!outer.AtEnd()) return "bytes after the last section";
  return {};
}

}  // namespace

std::span<const Device> Devices() { return kDevices; }

std::vector<uint8_t> SaveDeviceStates(const Machine& m) {
  StateWriter out;
  for (const Device& d : kDevices) {
    StateWriter section;
    d.save(m, section);
    out.Text(d.name, kLongestName);
    out.Blob(section.bytes, section.bytes.size());
  }
  return std::move(out.bytes);
}

std::string LoadDeviceStates(Machine& m, std::span<const uint8_t> bytes) {
  {
    auto trial = std::make_unique<Machine>();
    if (std::string why = LoadSections(*trial, bytes); !why.empty()) return why;
  }
  // The same bytes again, now known to be whole, onto the machine itself.
  return LoadSections(m, bytes);
}
