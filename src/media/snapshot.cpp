// The file's layout is fixed by its offsets; one table of the byte-wide
// registers and one of the long fields serve both directions, so save and
// load cannot drift apart.

#include "media/snapshot.h"

#include <algorithm>
#include <cstring>

#include "core/host.h"
#include "hw/memory.h"
#include "video/border.h"

namespace {

constexpr size_t kMagicLength = 10;
constexpr size_t kRegisters = 19, kFlags = 33, kAltFlags = 41, kLongs = 49, kPorts = 99, kRequests = 403,
                 kRunning = 415, kCrtc = 499, kImage = 599;
static_assert(kImage + kImageSize == kSnapshotSize);

// The fourteen eight-bit registers in file order.
constexpr uint8_t Cpu::*kMain[] = {&Cpu::A, &Cpu::B, &Cpu::C, &Cpu::D, &Cpu::E, &Cpu::H, &Cpu::L};
constexpr uint8_t AltRegs::*kAlt[] = {&AltRegs::A, &AltRegs::B, &AltRegs::C, &AltRegs::D,
                                      &AltRegs::E, &AltRegs::H, &AltRegs::L};

// The nine longs at 49: a register and the mask that keeps it in range
// (IM is checked on its own: 0, 1 or 2).
struct LongField {
  int Cpu::*field;
  int mask;
};
constexpr LongField kIntLongs[] = {{&Cpu::IX, 0xFFFF}, {&Cpu::IY, 0xFFFF}, {&Cpu::SP, 0xFFFF},
                                   {&Cpu::PC, 0xFFFF}, {&Cpu::I, 0xFF},    {&Cpu::R, 0xFF}};
constexpr uint8_t Cpu::*kIffs[] = {&Cpu::IFF1, &Cpu::IFF2};
constexpr uint8_t Cpu::*kRequestOrder[] = {&Cpu::resetRequest, &Cpu::intRequest, &Cpu::nmiRequest};

void PutLong(std::vector<uint8_t>& f, size_t at, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetLong(const std::vector<uint8_t>& f, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(f[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

std::vector<uint8_t> SaveSnapshot(const Machine& m) {
  const Cpu& c = m.cpu;
  std::vector<uint8_t> f(kSnapshotSize, 0);
  std::memcpy(f.data(), kSnapshotMagic, kMagicLength);
  for (size_t i = 0; i < 7; ++i) {
    f[kRegisters + i] = c.*kMain[i];
    f[kRegisters + 7 + i] = c.alt.*kAlt[i];
  }
  for (size_t i = 0; i < 8; ++i) {  // one byte per flag, bit 0 (C) first
    f[kFlags + i] = FlagsByte(c) >> i & 1;
    f[kAltFlags + i] = AltFlagsByte(c) >> i & 1;
  }
  size_t at = kLongs;
  for (const LongField& l : kIntLongs) PutLong(f, (at += 4) - 4, c.*l.field & l.mask);
  for (auto iff : kIffs) PutLong(f, (at += 4) - 4, c.*iff);
  PutLong(f, at, c.IM);
  std::copy(m.ports.begin(), m.ports.end(), f.begin() + kPorts);
  for (size_t i = 0; i < 3; ++i) PutLong(f, kRequests + 4 * i, c.*kRequestOrder[i]);
  f[kRunning] = c.running;
  for (size_t i = 0; i < m.crtc.size(); ++i) PutLong(f, kCrtc + 4 * i, m.crtc[i]);
  std::copy(m.mem.image.begin(), m.mem.image.end(), f.begin() + kImage);
  return f;
}

bool IsSnapshot(const std::vector<uint8_t>& file) {
  return file.size() >= kSnapshotSize && std::memcmp(file.data(), kSnapshotMagic, kMagicLength) == 0;
}

bool LoadSnapShot(Machine& m, const std::vector<uint8_t>& f) {
  if (!IsSnapshot(f)) {
    m.host->Message("Snapshot not valid!", "Error", Icon::Critical);
    return false;
  }
  Cpu& c = m.cpu;
  for (size_t i = 0; i < 7; ++i) {
    c.*kMain[i] = f[kRegisters + i];
    c.alt.*kAlt[i] = f[kRegisters + 7 + i];
  }
  // A flag is 0 or 1 in the machine; any other byte counts as set.
  int flags = 0, alt = 0;
  for (size_t i = 0; i < 8; ++i) {
    flags |= (f[kFlags + i] != 0) << i;
    alt |= (f[kAltFlags + i] != 0) << i;
  }
  SetFlagsByte(c, flags);
  SetAltFlagsByte(c, alt);
  size_t at = kLongs;
  for (const LongField& l : kIntLongs) c.*l.field = GetLong(f, (at += 4) - 4) & l.mask;
  for (auto iff : kIffs) c.*iff = GetLong(f, (at += 4) - 4) != 0;
  c.IM = std::clamp(GetLong(f, at), 0, 2);
  std::copy_n(f.begin() + kPorts, m.ports.size(), m.ports.begin());
  for (size_t i = 0; i < 3; ++i) c.*kRequestOrder[i] = GetLong(f, kRequests + 4 * i) != 0;
  c.running = f[kRunning];
  // The CRTC holds bytes, and the selected register number indexes it.
  for (size_t i = 0; i < m.crtc.size(); ++i) m.crtc[i] = GetLong(f, kCrtc + 4 * i) & 0xFF;
  m.crtc[18] &= 0x1F;
  std::copy_n(f.begin() + kImage, kImageSize, m.mem.image.begin());
  c.prefix = Prefix::None;  // a snapshot is taken between two instructions
  RefreshPageMap(m);
  BorderRestore(m);  // the border drawn from the old port 0 would stay until the next write
  return true;
}
