#pragma once
// PortIn/PortOut: every IN and OUT of the machine. Most ports keep the last
// value in the port array, from which the map, the renderer and the sound
// read their control bits; the rest are handed to the device behind them.
// Declared here for the executors; the dispatch, which knows every device,
// is devices/ports.cpp.

#include <cstdint>

#include "core/machine.h"

inline constexpr int kStatus = 89;  // port array element of the status register

uint8_t PortIn(Machine& m, uint8_t port);
// What PortIn would read now, with no side effect (no tape step, no FDC
// log line or transfer step, no byte taken from the UART, no countdown
// reload): for monitors and debuggers.
uint8_t PortPeek(const Machine& m, uint8_t port);
void PortOut(Machine& m, uint8_t port, uint8_t value);

// 16 x (4096 - pitch), the pitch being the 12 bits of ports 4 and 5.
inline int32_t SoundReload(const Machine& m) {
  return 16 * (4096 - ((m.ports[5] & 0x0F) * 256 + m.ports[4]));
}

// Store a port array element directly (tvcrun --port, snapshots), keeping
// the page map current.
void SetPortElement(Machine& m, int n, uint8_t value);
