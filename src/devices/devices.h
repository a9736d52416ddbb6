#pragma once
// The machine's devices, one row each: what the whole-machine state, the
// monitors and the debuggers need of a device without knowing it. A new
// device is its own file plus one row in devices.cpp.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/state_bytes.h"

struct Device {
  const char* name;  // also the tag of its section in a state
  void (*save)(const Machine&, StateWriter&);
  void (*load)(Machine&, StateReader&);
};

std::span<const Device> Devices();

// Every device's state, one section each in the table's order.
std::vector<uint8_t> SaveDeviceStates(const Machine& m);
// Restores every device from SaveDeviceStates' bytes. Empty when done;
// otherwise the reason ("section tape: cut short"), and the machine is as
// it was: the sections are tried on a machine of their own first.
// The program's own fields (host, folder, links, breaks, speed, --no-rom)
// and the running flag are kept.
std::string LoadDeviceStates(Machine& m, std::span<const uint8_t> bytes);
