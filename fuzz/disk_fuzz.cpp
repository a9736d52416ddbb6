// A disk image of any bytes in drive A: its boot sector sets the geometry,
// and the controller seeks and reads sectors chosen by the image's own
// bytes through its ports. Every transfer stays inside the image (or reads
// 0 outside it) and gives the image's bytes.
#include <cstdlib>
#include <vector>

#include "fuzz_machine.h"
#include "media/floppy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMachine& f = FuzzMachine::Get();
  Machine& m = f.m;
  m.floppy = Floppy{};
  InsertDisk(m, std::vector<uint8_t>(data, data + std::min<size_t>(size, kDiskSize + 1)));
  if (m.floppy.diskA.size() != static_cast<size_t>(kDiskSize)) std::abort();
  const std::vector<uint8_t>& disk = m.floppy.diskA;
  // Requests from bytes of the boot sector the geometry does not use.
  for (int k = 0; k < 6; ++k) {
    const uint8_t track = disk[36 + k], sector = disk[42 + k], side = disk[48 + k] & 0x80;
    FdcWrite(m, 0x14, static_cast<uint8_t>(0x01 | side));  // drive A, the side in bit 7
    FdcWrite(m, 0x11, track);
    FdcWrite(m, 0x10, 0x10);  // Seek
    FdcWrite(m, 0x12, sector);
    FdcWrite(m, 0x10, 0x80);  // Read Sector
    for (int n : {0, kSectorSize - 1}) {
      const int offset = DiskOffset(m, 0, n);
      if (offset < -1 || offset >= kDiskSize) std::abort();
    }
    // The first request reads its whole sector (every byte logged); the
    // others their first bytes, then a new Read Sector starts afresh.
    const int bytes = k == 0 ? kSectorSize : 8;
    for (int n = 0; n < bytes; ++n) {
      const int offset = DiskOffset(m, 0, n);
      if (FdcRead(m, 0x13) != (offset >= 0 ? disk[static_cast<size_t>(offset)] : 0)) std::abort();
    }
    if (k == 0 && FdcRead(m, 0x10) != 0) std::abort();  // the transfer is over
  }
  FdcWrite(m, 0x10, 0xC0);  // Read Address
  (void)FloppyView(m);
  return 0;
}
