#include "hw/reset.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/host.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "media/cartridge.h"
#include "media/floppy.h"
#include "platform/files.h"

namespace {

struct RomFile {
  const char* name;
  int offset;
};
constexpr RomFile kRoms12[3] = {{"TVC12_D4.rom", kSys}, {"TVC12_D3.rom", kSys2}, {"TVC12_D7.rom", kExt}};
constexpr RomFile kRoms22[3] = {{"TVC22_D6.rom", kSys}, {"TVC22_D4.rom", kSys2}, {"TVC22_D7.rom", kExt}};
constexpr int kRomSize = 8192;
constexpr int kHbfSize = 16384;

// Reads the file's first `size` bytes into a zeroed buffer: a short file
// leaves the rest zero, a long one is cut. False when it cannot be read or
// is no regular file (a FIFO or a device named like a ROM is never opened
// for blocking reads).
bool ReadRegion(const Machine& m, const std::string& name, std::vector<uint8_t>& buf, size_t size) {
  if (!ReadRegularFile(RomPath(m, name), buf, size, Oversize::Cut).empty()) return false;
  buf.resize(size, 0);
  return true;
}

bool Fail(Machine& m, const std::string& text) {
  m.fatal = true;
  m.cpu.running = 0;
  m.host->Fatal(text);
  return false;
}

bool LoadRoms(Machine& m) {
  std::vector<uint8_t> buf;
  for (const RomFile& rom : m.options.basic22 ? kRoms22 : kRoms12) {
    if (m.options.noRom)
      buf.assign(kRomSize, 0);
    else if (!ReadRegion(m, rom.name, buf, kRomSize))
      return Fail(m, std::string("Rom File error: ") + rom.name);
    std::copy(buf.begin(), buf.end(), m.mem.image.begin() + rom.offset);
  }
  if (m.options.floppy) {
    if (!ReadRegion(m, "hbf.rom", buf, kHbfSize)) return Fail(m, "Rom File error: hbf.rom");
    std::copy(buf.begin(), buf.end(), m.mem.image.begin() + kHbf);
    FdcReset(m);
  }
  return true;
}

// A cartridge that cannot be read is reported and unplugged; the reset goes
// on without it, so a bad file never ends the user's session.
void LoadCartridge(Machine& m) {
  std::vector<uint8_t> file;
  const std::string& name = m.mem.cartridge;
  if (!name.empty()) {
    const size_t limit = name == kMexCartridge ? kExpansionSize : kCartSize;
    if (!ReadRegularFile(MachinePath(m, name), file, limit, Oversize::Cut).empty()) {
      m.host->Message("CRT Rom File error: " + name, "Error", Icon::Critical);
      m.mem.cartridge.clear();
      RefreshPageMap(m);
    }
  }
  ApplyCartridge(m, m.mem.cartridge.empty() ? nullptr : &file);
}

}  // namespace

std::vector<std::string> RomSetNames(bool basic22) {
  std::vector<std::string> names;
  for (const RomFile& rom : basic22 ? kRoms22 : kRoms12) names.emplace_back(rom.name);
  return names;
}

std::optional<std::string> MissingRomFile(const Machine& m) {
  std::vector<uint8_t> buf;
  if (!m.options.noRom)
    for (const RomFile& rom : m.options.basic22 ? kRoms22 : kRoms12)
      if (!ReadRegion(m, rom.name, buf, kRomSize)) return std::string("Rom File error: ") + rom.name;
  if (m.options.floppy && !ReadRegion(m, "hbf.rom", buf, kHbfSize)) return std::string("Rom File error: hbf.rom");
  return std::nullopt;
}

void HardwareReset(Machine& m) {
  m.ports.fill(0);
  m.keyboard.matrix.fill(0);
  RefreshPageMap(m);

  const uint64_t cycleTotal = m.cpu.cycleTotal;  // the reset request is cleared, the total kept
  m.cpu = PowerOnCpu(m.cpu);
  m.cpu.cycleTotal = cycleTotal;

  if (!LoadRoms(m)) return;
  LoadCartridge(m);
  m.ports[kStatus] = 0xFF;
}

namespace {

// The failing instruction's first byte and length, from where the prefix
// steps left PC: one byte past the prefix on the CB, ED, DD and FD pages,
// on the displacement after DD CB, on the CB byte after FD.
void NoteMissedOp(Cpu& c, Machine& m) {
  int at = c.PC, length = 2;
  switch (c.prefix) {
    case Prefix::DDCB: at = c.PC - 2; length = 4; break;
    case Prefix::FDCB: at = c.PC - 1; length = 4; break;
    case Prefix::None: length = 1; break;
    default: at = c.PC - 1; break;
  }
  at &= 0xFFFF;
  c.missedAt = at;
  c.missedLength = static_cast<uint8_t>(length);
  for (int i = 0; i < length; ++i) c.missedBytes[i] = MemPeek(m, (at + i) & 0xFFFF);
}

}  // namespace

void MissingOP(Machine& m) {
  Cpu where = m.cpu;
  NoteMissedOp(where, m);
  m.host->RedrawMonitor();
  m.host->Message("Missing OP " + std::to_string(m.cpu.instructions), "", Icon::None);
  HardwareReset(m);
  Cpu& c = m.cpu;
  c.missedOp = 1;
  c.missedAt = where.missedAt;
  std::copy(std::begin(where.missedBytes), std::end(where.missedBytes), std::begin(c.missedBytes));
  c.missedLength = where.missedLength;
}

void ResetCommand(Machine& m) {
  m.mem.image[kResetFlagByte] = 0x00;
  HardwareReset(m);
}

void Reset2Command(Machine& m) {
  m.mem.image[kResetFlagByte] = 0xFF;
  HardwareReset(m);
}
