/*
 * A test fixture that puts a patterned disk image in a temporary folder and drives the emulated
 * controller purely through port writes and reads. SetUp connects machine, host and folder before
 * the first command; the sector helpers then seek before each transfer. Tests can compare the
 * file's bytes with the kept original at a computed offset.
 */
#pragma once
// Drive A with "Writable disk" on over a disk file of its own folder
// ("probax.dsk", every byte 5Ah, 9 sectors and 2 heads), and the
// controller commands that seek, write and read one sector.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "media/floppy.h"
#include "session/disk_files.h"
#include "support/temp_dir.h"

namespace writable_disk {

namespace fs = std::filesystem;

// These four bytes replace the fill as two low-byte-first words, so an image is not uniform there.
inline std::vector<uint8_t> Disk(uint8_t fill) {
  std::vector<uint8_t> d(kDiskSize, fill);
  d[24] = 9, d[25] = 0, d[26] = 2, d[27] = 0;  // 9 sectors, 2 heads
  return d;
}

// Values wrap at 256: seed 250 gives 250, 253, 0, 3. The pattern repeats after 256 bytes, so both
// halves are equal.
inline std::vector<uint8_t> Sector(uint8_t seed) {
  std::vector<uint8_t> s(512);
  for (int i = 0; i < 512; ++i) s[static_cast<size_t>(i)] = static_cast<uint8_t>(seed + i * 3);
  return s;
}

inline std::vector<uint8_t> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WritableDisk : public testing::Test {
 protected:
  void SetUp() override {
    m.dir = dir.str();
    m.host = &host;
    UseDiskFiles(m);
    original = Disk(0x5A);
    Write(dir / "probax.dsk", original);
    m.options.diskWritable = true;
    FdcReset(m);
  }
  static void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Seek(uint8_t parameter, uint8_t track) {
    PortOut(m, 0x14, parameter);
    PortOut(m, 0x11, track);
    PortOut(m, 0x10, 0x10);
  }
  void WriteSector(uint8_t parameter, uint8_t track, uint8_t sector, const std::vector<uint8_t>& data) {
    Seek(parameter, track);
    PortOut(m, 0x12, sector);
    PortOut(m, 0x10, 0xA0);
    for (uint8_t b : data) PortOut(m, 0x13, b);
  }
  std::vector<uint8_t> ReadSector(uint8_t parameter, uint8_t track, uint8_t sector) {
    Seek(parameter, track);
    PortOut(m, 0x12, sector);
    PortOut(m, 0x10, 0x80);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 512; ++i) bytes.push_back(PortIn(m, 0x13));
    return bytes;
  }
  // Sectors count from 1, tracks and sides from 0: track 1, side 1, sector 2 gives (3 * 9 + 1) *
  // 512 = 14336.
  static size_t Offset(int track, int side, int sector) { return static_cast<size_t>(((track * 2 + side) * 9 + sector - 1) * 512); }

  // Declared before the machine, so the folder is removed after the machine is destroyed.
  TempDir dir{"kv_wdisk"};
  Machine m;
  HeadlessHost host;
  std::vector<uint8_t> original;
};

}  // namespace writable_disk
