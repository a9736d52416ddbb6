#pragma once
// The floppy interface: an FD1793 register model on ports 0x10..0x14 and
// drive A's disk image. The hardware monitor reads m.floppy directly (the
// registers, the per-drive entries, DiskInfo) and the log through the
// functions below.

#include <cstdint>
#include <string>
#include <vector>

#include "core/machine.h"

inline constexpr char kFddLogHeading[] = "*** FDD command log ***";
inline constexpr char kDefaultDisk[] = "probax.dsk";

// The controller and the interface's parameter register, ports 0x10..0x14.
void FdcWrite(Machine& m, uint8_t port, uint8_t value);
uint8_t FdcRead(Machine& m, uint8_t port);
// At a hardware reset with "Floppy" on: load drive A's disk, status 0x80,
// the boot-sector fields. The other registers and drive entries stay.
void FdcReset(Machine& m);

// The FDD command log: lines since the last clear (the monitor clears past
// 100), the kept lines oldest first (at most kFddLogKept), and the clear.
uint64_t FddLogCount(const Machine& m);
std::vector<std::string> FddLogLines(const Machine& m);
void FddLogClear(Machine& m);

// The image offset of byte `n` of the sector transfer on drive `drive`, or
// -1 when the position lies outside the disk.
int DiskOffset(const Machine& m, int drive, int n);
