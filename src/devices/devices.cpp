// A section is the device's name, the length of its bytes, and the bytes
// the device's save gave. The load finds every device's section by its
// name and the device must take exactly its bytes, so a cut file, a
// changed size inside, a missing or unknown section are all told apart
// from a good one.

#include "devices/devices.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/machine_state.h"
#include "core/staged_machine.h"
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
    {"options", {}, nullptr, SaveOptionsState, LoadOptionsState, CheckOptionsState, OptionsView},
    {"ports", {}, ResetPorts, SavePortsState, LoadPortsState, CheckPortsState, PortsView},
    {"keyboard", kKeyboardPorts, ResetKeyboardMatrix, SaveKeyboardState, LoadKeyboardState, CheckKeyboardState,
     KeyboardView},
    {"cpu", kCpuPorts, ResetCpu, SaveCpuState, LoadCpuState, CheckCpuState, CpuView},
    {"memory", kMemoryPorts, ResetRoms, SaveMemoryState, LoadMemoryState, CheckMemoryState, MemoryView},
    {"floppy", kFloppyPorts, ResetFloppy, SaveFloppyState, LoadFloppyState, CheckFloppyState, FloppyView},
    {"cartridge", {}, ResetCartridge, SaveCartridgeState, LoadCartridgeState, CheckCartridgeState, CartridgeView},
    {"video", kVideoPorts, nullptr, SaveVideoState, LoadVideoState, CheckVideoState, VideoView},
    {"tone", kTonePorts, nullptr, SaveToneState, LoadToneState, CheckToneState, ToneView},
    {"saa1099", kSaaPorts, nullptr, SaveSaaState, LoadSaaState, CheckSaaState, SaaView},
    {"tape", kTapePorts, nullptr, SaveTapeState, LoadTapeState, CheckTapeState, TapeView},
    {"uart", kUartPorts, nullptr, SaveUartState, LoadUartState, CheckUartState, UartView},
    {"printer", kPrinterPorts, nullptr, SavePrinterState, LoadPrinterState, CheckPrinterState, PrinterView},
};

constexpr size_t kLongestName = 32;
constexpr size_t kDeviceCount = std::size(kDevices);

// Each device's section where it stands in a state's bytes.
struct Sections {
  std::array<std::span<const uint8_t>, kDeviceCount> body;
  std::array<bool, kDeviceCount> found{};
};

// Sections are found by their device's name, so a state written in another
// order of the table (an older program's) loads the same. Empty when every
// section is whole and of a device, and none is there twice.
std::string FindSections(std::span<const uint8_t> bytes, Sections& out) {
  StateReader outer(bytes);
  std::string name;
  while (outer.ok() && !outer.AtEnd()) {
    outer.Text(name, kLongestName);
    std::span<const uint8_t> body;
    outer.Section(body, bytes.size());
    if (!outer.ok()) return "section " + (name.empty() ? std::string("names") : name) + ": " + outer.why();
    const auto row =
        std::find_if(std::begin(kDevices), std::end(kDevices), [&](const Device& d) { return name == d.name; });
    if (row == std::end(kDevices)) return "a section of no device (\"" + name + "\")";
    const auto i = static_cast<size_t>(row - std::begin(kDevices));
    if (out.found[i]) return "section " + name + " twice";
    out.found[i] = true;
    out.body[i] = body;
  }
  return {};
}

// Every device's section read by its `read` (the load onto a machine, or
// the check into a staged one), in the table's order; empty when each was
// there and taken whole.
template <class Target, class Io>
std::string ReadSections(const Sections& sections, Target& target, void (*Device::*read)(Target&, Io&)) {
  for (size_t i = 0; i < kDeviceCount; ++i) {
    const Device& d = kDevices[i];
    if (!sections.found[i]) return std::string("section ") + d.name + " missing";
    Io in(sections.body[i]);
    (d.*read)(target, in);
    if (!in.ok()) return std::string("section ") + d.name + ": " + in.why();
    if (!in.AtEnd()) return std::string("section ") + d.name + ": longer than its fields";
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

void SaveDeviceStates(const Machine& m, std::vector<uint8_t>& out) {
  StateWriter w;
  w.bytes = std::move(out);
  w.bytes.clear();
  for (const Device& d : kDevices) {
    w.Text(d.name, kLongestName);
    const size_t section = w.Open();
    d.save(m, w);
    w.Close(section);
  }
  out = std::move(w.bytes);
}

std::vector<uint8_t> SaveDeviceStates(const Machine& m) {
  std::vector<uint8_t> out;
  SaveDeviceStates(m, out);
  return out;
}

std::string LoadDeviceStates(Machine& m, std::span<const uint8_t> bytes) {
  Sections sections;
  if (std::string why = FindSections(bytes, sections); !why.empty()) return why;
  {
    StagedMachine staged;
    if (std::string why = ReadSections(sections, staged, &Device::check); !why.empty()) return why;
  }
  // A load reads what its check read, so none of them fails now.
  return ReadSections(sections, m, &Device::load);
}
