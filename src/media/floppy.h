#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/machine.h"

// The FD1793 controller and the interface's parameter register, ports 0x10..0x14.
void FdcWrite(Machine& m, uint8_t port, uint8_t value);
uint8_t FdcRead(Machine& m, uint8_t port);
// At a hardware reset with "Floppy" on: initialise the controller, load the default disk.
void FdcReset(Machine& m);

// What the hardware monitor's "FDD" and "Disk info" frames show, taken by
// its timer while it is visible. Register traffic reaches its command log
// through Host::FloppyLog.
struct FdcDriveView {
  int track = 0, sector = 0;
  bool m = false, h = false, dd = false, ss = false;
};
struct FdcView {
  int status = 0, hwStatus = 0, command = 0, parameter = 0, track = 0, sector = 0, data = 0;
  int selected = 4;  // 0..3: drive A..D; 4: none
  std::array<FdcDriveView, 4> drives{};
  // The loaded disk's boot sector.
  std::string creator;
  int sectorSize = 0, media = 0, secPerTrack = 0, heads = 0;
  uint32_t totalSectors = 0;
};
FdcView FdcDisplay(const Machine& m);
