#pragma once
// A machine with RAM in all four pages (port 2 = 0xB0: Z80 address a is
// image byte a) and a host that keeps every message.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"

struct FlatMachine {
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  HeadlessHost host;

  FlatMachine() {
    m.host = &host;
    SetPortElement(m, 2, 0xB0);
  }
  // Places bytes at Z80 address `at` (flat RAM).
  void Poke(int at, std::initializer_list<int> bytes) {
    for (int b : bytes) m.mem.image[at++ & 0xFFFF] = static_cast<uint8_t>(b);
  }
};
