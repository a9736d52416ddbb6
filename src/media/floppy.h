#pragma once
// The floppy interface: an FD1793 register model on ports 0x10..0x14 and
// drive A's disk image. Every access sends one line to Host::FloppyLog.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/state_bytes.h"

inline constexpr char kDefaultDisk[] = "probax.dsk";

// The controller and the interface's parameter register, ports 0x10..0x14.
void FdcWrite(Machine& m, uint8_t port, uint8_t value);
uint8_t FdcRead(Machine& m, uint8_t port);
// What FdcRead would give, with no log line and no step of the transfer.
uint8_t FdcPeek(const Machine& m, uint8_t port);
// At a hardware reset with "Floppy" on: load drive A's disk, status 0x80,
// the boot-sector fields. The other registers and drive entries stay.
void FdcReset(Machine& m);
// Drive A's disk from its image's bytes: cut or zero-filled to the disk's
// size, the geometry from its boot sector.
void InsertDisk(Machine& m, std::vector<uint8_t> bytes);
// Drive A's disk read again from its file, with its boot-sector fields.
void FdcLoadDisk(Machine& m);
// Drive A is left empty (reads find no sector, writes land nowhere) and
// any unsaved writes are dropped; the next reset reads the default disk.
void FdcEject(Machine& m);

// The controller in the whole-machine state. A load notes in
// m.floppy.diskLoaded whether drive A is to hold its disk again.
void SaveFloppyState(const Machine& m, StateWriter& w);
void LoadFloppyState(Machine& m, StateReader& r);
void CheckFloppyState(StagedMachine& s, StateChecker& r);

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

// The image offset of byte `n` of the sector transfer on drive `drive`, or
// -1 when the position lies outside the disk.
int DiskOffset(const Machine& m, int drive, int n);
// The same for sector number `sector` under the drive's head.
int SectorOffset(const Floppy& f, int drive, int sector, int n);

// The file drive A's image is read from at a reset ("probax.dsk" in the
// machine's folder unless another disk was chosen).
std::string DiskPath(const Machine& m);
