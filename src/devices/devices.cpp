// A section is the device's name, the length of its bytes, and the bytes
// the device's save gave. The load finds every device's section by its
// name and the device must take exactly its bytes, so a cut file, a
// changed size inside, a missing or unknown section are all told apart
// from a good one.

#include "devices/devices.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "core/machine_state.h"
#include "devices/resets.h"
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

bool ResetKeyboardMatrix(Machine& m) {
  m.keyboard.matrix.fill(0);
  return true;
}

constexpr PortRange kMemoryPorts[] = {
    {0x02, 0x03, false, true}, {0x0C, 0x0F, false, true}, {0x18, 0x18, false, true}, {0xA0, 0xA0, false, true}};
constexpr PortRange kKeyboardPorts[] = {{0x58, 0x58, true, false}, {0x5C, 0x5C, true, false}};
// The status register: its interrupt bits are set again by writes to 07 and 58..5F.
constexpr PortRange kCpuPorts[] = {{0x07, 0x07, false, true}, {0x58, 0x5F, false, true}};
constexpr PortRange kVideoPorts[] = {{0x00, 0x00, false, true}, {0x70, 0x77, false, true}, {0x71, 0x71, true, false},
                                     {0x73, 0x73, true, false}, {0x75, 0x75, true, false}, {0x77, 0x77, true, false}};
constexpr PortRange kTonePorts[] = {{0x04, 0x06, false, true}, {0x5B, 0x5B, true, false}, {0x5F, 0x5F, true, false}};
constexpr PortRange kPrinterPorts[] = {{0x01, 0x01, false, true}, {0x06, 0x06, false, true}};
constexpr PortRange kTapePorts[] = {{0x50, 0x57, false, true}, {0x59, 0x59, true, false}, {0x5D, 0x5D, true, false}};
constexpr PortRange kFloppyPorts[] = {{0x10, 0x14, true, true}, {0x5A, 0x5A, true, false}, {0x5E, 0x5E, true, false}};
constexpr PortRange kUartPorts[] = {{0x20, 0x20, true, true}, {0x21, 0x21, true, false}};
constexpr PortRange kSaaPorts[] = {{0xFE, 0xFF, false, true}};

// In the order of the hardware reset: the port array (and with it the page
// map), the keyboard, the processor, the ROM set, the floppy interface, the
// cartridge; the status register is set last.
constexpr Device kDevices[] = {
    {"options", {}, nullptr, SaveOptionsState, LoadOptionsState, OptionsView},
    {"ports", {}, ResetPorts, SavePortsState, LoadPortsState, PortsView},
    {"keyboard", kKeyboardPorts, ResetKeyboardMatrix, SaveKeyboardState, LoadKeyboardState, KeyboardView},
    {"cpu", kCpuPorts, ResetCpu, SaveCpuState, LoadCpuState, CpuView},
    {"memory", kMemoryPorts, ResetRoms, SaveMemoryState, LoadMemoryState, MemoryView},
    {"floppy", kFloppyPorts, ResetFloppy, SaveFloppyState, LoadFloppyState, FloppyView},
    {"cartridge", {}, ResetCartridge, SaveCartridgeState, LoadCartridgeState, CartridgeView},
    {"video", kVideoPorts, nullptr, SaveVideoState, LoadVideoState, VideoView},
    {"tone", kTonePorts, nullptr, SaveToneState, LoadToneState, ToneView},
    {"saa1099", kSaaPorts, nullptr, SaveSaaState, LoadSaaState, SaaView},
    {"tape", kTapePorts, nullptr, SaveTapeState, LoadTapeState, TapeView},
    {"uart", kUartPorts, nullptr, SaveUartState, LoadUartState, UartView},
    {"printer", kPrinterPorts, nullptr, SavePrinterState, LoadPrinterState, PrinterView},
};

constexpr size_t kLongestName = 32;

// Every section onto `m`; empty when all were taken whole. Sections are
// found by their device's name, so a state written in another order of the
// table (an older program's) loads the same.
std::string LoadSections(Machine& m, std::span<const uint8_t> bytes) {
  StateReader outer(bytes);
  std::map<std::string, std::vector<uint8_t>> sections;
  while (outer.ok() && !outer.AtEnd()) {
    std::string name;
    outer.Text(name, kLongestName);
    std::vector<uint8_t> section;
    outer.Blob(section, bytes.size());
    if (!outer.ok()) return "section " + (name.empty() ? std::string("names") : name) + ": " + outer.why();
    const bool known =
        std::any_of(std::begin(kDevices), std::end(kDevices), [&](const Device& d) { return name == d.name; });
    if (!known) return "a section of no device (\"" + name + "\")";
    if (!sections.emplace(name, std::move(section)).second) return "section " + name + " twice";
  }
  for (const Device& d : kDevices) {
    const auto found = sections.find(d.name);
    if (found == sections.end()) return std::string("section ") + d.name + " missing";
    StateReader inner(found->second);
    d.load(m, inner);
    if (!inner.ok()) return std::string("section ") + d.name + ": " + inner.why();
    if (!inner.AtEnd()) return std::string("section ") + d.name + ": longer than its fields";
  }
  return {};
}

}  // namespace

std::span<const Device> Devices() { return kDevices; }

const Device* PortOwner(uint8_t port, bool in) {
  for (const Device& d : kDevices)
    for (const PortRange& r : d.ports)
      if (port >= r.first && port <= r.last && (in ? r.in : r.out)) return &d;
  return nullptr;
}

const Device* FindDevice(std::string_view name) {
  for (const Device& d : kDevices)
    if (name == d.name) return &d;
  return nullptr;
}

const ViewField* MachineViews::Find(std::string_view device, std::string_view field) {
  const Device* d = FindDevice(device);
  if (!d) return nullptr;
  auto made = std::find_if(made_.begin(), made_.end(), [&](const auto& v) { return v.first == d; });
  if (made == made_.end()) made = made_.insert(made_.end(), {d, d->view(m_)});
  return made->second.Find(field);
}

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
