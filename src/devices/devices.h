#pragma once
// The machine's devices, one row each: its ports, its part of the hardware
// reset, its part of the whole-machine state, its view for the monitors. The port dispatch itself
// stays a switch (devices/ports.cpp), so an access costs no indirect call;
// a test holds the switch to the rows. A new device is its own file plus
// one row in devices.cpp (and its case in the switch).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

// Ports a device answers (IN) or takes (OUT), first..last. A port that no
// row names is plain storage: IN reads 255, OUT stores into the port array.
struct PortRange {
  uint8_t first, last;
  bool in, out;
};

struct Device {
  const char* name;  // also the tag of its section in a state
  std::span<const PortRange> ports;
  // Its part of the hardware reset, in the table's order, or none: a device
  // the reset does not touch (the SAA1099, the tape, the UART) has none.
  // False when a ROM file that cannot be read ended the program.
  bool (*reset)(Machine&);
  void (*save)(const Machine&, StateWriter&);
  void (*load)(Machine&, StateReader&);
  // The load's field description read into a staged machine: the check
  // before any section is loaded.
  void (*check)(StagedMachine&, StateChecker&);
  // What the monitors show of it, read from a const machine: no side effect.
  DeviceView (*view)(const Machine&);
};

std::span<const Device> Devices();
// The row that answers or takes `port` (IN when `in`), or null.
const Device* PortOwner(uint8_t port, bool in);

// The row of the device called `name`, or null.
const Device* FindDevice(std::string_view name);

// The devices' views of one moment, each made when it is first asked for,
// so a window that shows fields of several devices makes each view once.
class MachineViews {
 public:
  explicit MachineViews(const Machine& m) : m_(m) {}
  // The field `field` of device `device`'s view, or null when the device
  // or its view has no such field.
  const ViewField* Find(std::string_view device, std::string_view field);

 private:
  const Machine& m_;
  std::vector<std::pair<const Device*, DeviceView>> made_;
};

// Every device's state, one section each in the table's order.
std::vector<uint8_t> SaveDeviceStates(const Machine& m);
// The same into `out`, whose room is kept: a save each frame allocates nothing.
void SaveDeviceStates(const Machine& m, std::vector<uint8_t>& out);
// Restores every device from SaveDeviceStates' bytes. Empty when done;
// otherwise the reason ("section tape: cut short"), and the machine is as
// it was: every section is checked (into a StagedMachine, without the
// memories) before the first is loaded.
// The program's own fields (host, folder, links, breaks, speed, --no-rom)
// and the running flag are kept.
std::string LoadDeviceStates(Machine& m, std::span<const uint8_t> bytes);
