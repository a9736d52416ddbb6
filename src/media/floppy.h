#pragma once
// The floppy interface: an FD1793 register model on ports 0x10..0x14 and
// drive A's disk image. Every access sends one line to Host::FloppyLog.

#include <cstdint>
#include <string>
#include <vector>

#include "core/device_view.h"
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

// The controller as the monitors see it: every register, the drive
// entries ("driveTrack[0]".."SS[3]", "selected"), the byte of the sector
// transfer ("counter") and drive A's boot-sector
// fields ("info.creator", "info.sectorSize", ...), each named as its member.
// Register traffic reaches the hardware monitor's command log through
// Host::FloppyLog.
DeviceView FloppyView(const Machine& m);

// The image offset of byte `n` of the sector transfer on drive `drive`, or
// -1 when the position lies outside the disk.
int DiskOffset(const Machine& m, int drive, int n);
// The same for sector number `sector` under the drive's head.
int SectorOffset(const Floppy& f, int drive, int sector, int n);

// The file drive A's image is read from at a reset ("probax.dsk" in the
// machine's folder unless another disk was chosen).
std::string DiskPath(const Machine& m);
