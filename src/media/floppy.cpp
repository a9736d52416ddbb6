// The FD1793 floppy controller as a register model: enough to watch what
// the machine's disk software does. Every access becomes one log line;
// Restore, Seek, Read Sector (with its 512-byte data transfer) and Read
// Address change state, the other commands are only logged, and nothing is
// ever written to the disk image. With "Writable disk" on, Write Sector
// (512 data writes) and Write Track (a track's stream of gaps, ID and data
// fields) change drive A's image in memory, never its file: saving it is
// the user's command.
//
// A data read takes its byte from the drive's image at
//   ((track * heads + side) * sectors per track + (sector - 1)) * 512 + n
// with the drive's track, the side from SS, the sector that Read Sector
// recorded and the geometry of drive A's boot sector (2 heads and 9
// sectors when its fields are not sane); outside the image it reads 0.

#include "media/floppy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "core/host.h"
#include "core/machine_files.h"
#include "core/staged_machine.h"

namespace {

constexpr int kTrackBytes = 6250;  // one double-density track: the stream a Write Track takes

// One log line, made in the machine's line buffer, whose room is kept
// from access to access.
class Line {
 public:
  explicit Line(Machine& m) : m_(m), s_(m.floppy.line) { s_.clear(); }
  Line& Text(std::string_view s) {
    s_.append(s);
    return *this;
  }
  // Upper-case hexadecimal without leading zeros.
  Line& Hex(unsigned v) {
    char buf[8];
    const char* end = std::to_chars(buf, buf + sizeof buf, v, 16).ptr;
    for (const char* c = buf; c != end; ++c) s_ += *c >= 'a' ? static_cast<char>(*c - 'a' + 'A') : *c;
    return *this;
  }
  Line& Dec(int v) {
    char buf[12];
    const char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return Text(std::string_view(buf, static_cast<size_t>(end - buf)));
  }
  // A data byte as a character: printable ASCII as itself, anything else
  // as '.', so that a line feed in the data cannot break the log's lines.
  Line& Char(uint8_t b) {
    s_ += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    return *this;
  }
  void Post() { m_.host->FloppyLog(s_); }

 private:
  Machine& m_;
  std::string& s_;
};

void Log(Machine& m, std::string_view text) { Line(m).Text(text).Post(); }

// Restore and Seek keep the step rate and the head-load bit (as 8 or 0).
void StepBits(Floppy& f, uint8_t cmd) {
  f.stepRate[f.selected] = cmd & 3;
  f.H[f.selected] = cmd & 8;
}

void Restore(Machine& m, uint8_t cmd) {
  Floppy& f = m.floppy;
  StepBits(f, cmd);
  f.track = 0;
  f.status = 0x80;
  f.hwStatus = 0x80;
  f.driveTrack[f.selected] = 0;
  Line(m).Text("CMD Restore: ").Hex(f.track).Post();
}

void Seek(Machine& m, uint8_t cmd) {
  Floppy& f = m.floppy;
  StepBits(f, cmd);
  f.status = 0;
  f.hwStatus = 0x80;
  f.driveTrack[f.selected] = f.track;  // the target is the track register, not the data register
  Line(m).Text("CMD Seek: ").Hex(f.track).Post();
}

// A new transfer starts at the sector's first byte, also after one that was
// left unfinished.
void ReadSector(Machine& m, uint8_t) {
  Floppy& f = m.floppy;
  f.status = 0x02;
  f.hwStatus = 0x80;
  f.driveSector[f.selected] = f.sector;
  f.counter = 0;
  Log(m, "CMD Read Sector");
}

void ReadAddress(Machine& m, uint8_t) {
  m.floppy.status = 0;
  m.floppy.hwStatus = 0x81;
  Log(m, "CMD Read Address");
}

// Write Sector and Write Track start a transfer only on a writable disk;
// without one they are logged and change nothing.
void WriteSector(Machine& m, uint8_t) {
  Floppy& f = m.floppy;
  if (m.options.diskWritable) {
    f.status = 0x02;
    f.hwStatus = 0x80;
    f.driveSector[f.selected] = f.sector;
    f.counter = 0;
    f.writing = Floppy::Writing::Sector;
  }
  Log(m, "CMD Write Sector");
}

void WriteTrack(Machine& m, uint8_t) {
  Floppy& f = m.floppy;
  if (m.options.diskWritable) {
    f.status = 0x02;
    f.hwStatus = 0x80;
    f.counter = 0;
    f.writing = Floppy::Writing::Track;
    f.formatSector = f.formatIdLeft = 0;
    f.formatData = -1;
  }
  Log(m, "CMD Write Track");
}

struct CommandRow {
  const char* name;  // logged as is by the commands without their own effect
  void (*run)(Machine&, uint8_t);
};
// Indexed by the command's high four bits.
constexpr std::array<CommandRow, 16> kCommands = {{
    {nullptr, Restore},
    {nullptr, Seek},
    {"CMD Step", nullptr},
    {"CMD Step", nullptr},
    {"CMD Step-in", nullptr},
    {"CMD Step-in", nullptr},
    {"CMD Step-out", nullptr},
    {"CMD Step-out", nullptr},
    {nullptr, ReadSector},
    {nullptr, ReadSector},
    {nullptr, WriteSector},
    {nullptr, WriteSector},
    {nullptr, ReadAddress},
    {"CMD Force Interrupt", nullptr},
    {"CMD Read Track", nullptr},
    {nullptr, WriteTrack},
}};

void Command(Machine& m, uint8_t cmd) {
  m.floppy.command = cmd;
  m.floppy.writing = Floppy::Writing::None;  // a new command ends any write transfer
  const CommandRow& row = kCommands[cmd >> 4];
  if (row.run)
    row.run(m, cmd);
  else
    Log(m, row.name);
}

// Drive select: the highest of bits 0..3 wins, none selects index 4; the
// flag bits go to the newly selected entry.
void Parameter(Machine& m, uint8_t v) {
  Floppy& f = m.floppy;
  f.parameter = v;
  Line(m).Text("Write Parameter REG: ").Hex(v).Post();
  int d = kNoDrive;
  for (int bit = 0; bit < 4; ++bit)
    if (v & (1 << bit)) d = bit;
  f.selected = d;
  f.H[d] = (v >> 4) & 1;
  f.DD[d] = (v >> 5) & 1;
  f.M[d] = (v >> 6) & 1;
  f.SS[d] = (v >> 7) & 1;
}

// The byte of the transfer at the counter; outside drive A's disk 0.
uint8_t DataByte(const Machine& m) {
  const Floppy& f = m.floppy;
  const int d = f.selected;
  const int offset = DiskOffset(m, d, f.counter);
  const bool present = d == 0 && offset >= 0 && static_cast<size_t>(offset) < f.diskA.size();
  return present ? f.diskA[static_cast<size_t>(offset)] : 0;
}

uint8_t ReadData(Machine& m) {
  Floppy& f = m.floppy;
  const uint8_t byte = DataByte(m);
  f.data = byte;
  if (++f.counter == kSectorSize) {
    f.status = 0;
    f.hwStatus = 0x01;
    f.counter = 0;
  }
  Line(m).Text("Read Data: ").Dec(f.counter).Text("-").Hex(byte).Text(" : ").Char(byte).Post();
  return byte;
}

// A byte written to drive A's image; only a change makes the image dirty.
void Store(Floppy& f, int offset, uint8_t v) {
  if (f.selected != 0 || offset < 0 || static_cast<size_t>(offset) >= f.diskA.size()) return;
  uint8_t& b = f.diskA[static_cast<size_t>(offset)];
  if (b == v) return;
  b = v;
  f.dirty = true;
}

void EndTransfer(Floppy& f) {
  f.status = 0;
  f.hwStatus = 0x01;
  f.counter = 0;
  f.writing = Floppy::Writing::None;
}

// A Write Track stream: an ID field (FE, then track, side, sector and size
// code) names the sector whose data field (FB, then the data) follows.
// Only 512-byte sectors within the geometry land in the image.
void FormatByte(Floppy& f, uint8_t v) {
  if (f.formatData >= 0) {
    if (f.formatSize == 2 && f.formatSector >= 1 && f.formatSector <= f.secPerTrack)
      Store(f, SectorOffset(f, f.selected, f.formatSector, f.formatData), v);
    if (++f.formatData == 128 << (f.formatSize & 3)) f.formatData = -1, f.formatSector = 0;
  } else if (f.formatIdLeft > 0) {
    const int field = 4 - f.formatIdLeft--;
    if (field == 2) f.formatSector = v;
    if (field == 3) f.formatSize = v;
  } else if (v == 0xFE) {
    f.formatIdLeft = 4;
    f.formatSector = 0;
  } else if (v == 0xFB && f.formatSector) {
    f.formatData = 0;
  }
}

void WriteData(Floppy& f, uint8_t v) {
  if (f.writing == Floppy::Writing::Sector) {
    Store(f, SectorOffset(f, f.selected, f.driveSector[f.selected], f.counter), v);
    if (++f.counter == kSectorSize) EndTransfer(f);
  } else {
    FormatByte(f, v);
    if (++f.counter == kTrackBytes) EndTransfer(f);
  }
}

uint8_t ReadRegister(Machine& m, const char* text, uint8_t value) {
  Line(m).Text(text).Hex(value).Post();
  return value;
}

int Word(const std::vector<uint8_t>& d, int at) { return d[at] | d[at + 1] << 8; }

void ReadBootSector(Floppy& f) {
  const std::vector<uint8_t>& d = f.diskA;
  DiskInfo& i = f.info;
  i.creator.assign(d.begin() + 3, d.begin() + 10);
  i.sectorSize = Word(d, 11);
  i.totalSector = static_cast<uint32_t>(Word(d, 32)) | static_cast<uint32_t>(Word(d, 34)) << 16;
  i.media = d[21];
  i.secPerTrack = Word(d, 24);
  i.heads = Word(d, 26);
  const bool sane = i.heads >= 1 && i.heads <= 2 && i.secPerTrack >= 1 && i.secPerTrack <= 18;
  f.heads = sane ? i.heads : 2;
  f.secPerTrack = sane ? i.secPerTrack : 9;
}

}  // namespace

void FdcWrite(Machine& m, uint8_t port, uint8_t value) {
  Floppy& f = m.floppy;
  switch (port) {
    case 0x10: Command(m, value); return;
    case 0x11:
      f.track = value;
      Line(m).Text("Write Track REG ").Hex(value).Post();
      return;
    case 0x12:
      f.sector = value;
      Line(m).Text("Write Sector REG: ").Hex(value).Post();
      return;
    case 0x13:
      f.data = value;
      Line(m).Text("Write Data: ").Hex(value).Post();
      if (f.writing != Floppy::Writing::None) WriteData(f, value);
      return;
    case 0x14: Parameter(m, value); return;
    default: return;
  }
}

uint8_t FdcRead(Machine& m, uint8_t port) {
  Floppy& f = m.floppy;
  switch (port) {
    case 0x10: return ReadRegister(m, "Read Status REG: ", f.status);
    case 0x11: return ReadRegister(m, "Read Track:", f.track);
    case 0x12: return ReadRegister(m, "Read Sector:", f.sector);
    case 0x13: return ReadData(m);
    case 0x14: return ReadRegister(m, "Read HW status REG:", f.hwStatus);
    default: return 255;
  }
}

uint8_t FdcPeek(const Machine& m, uint8_t port) {
  const Floppy& f = m.floppy;
  switch (port) {
    case 0x10: return f.status;
    case 0x11: return f.track;
    case 0x12: return f.sector;
    case 0x13: return DataByte(m);
    case 0x14: return f.hwStatus;
    default: return 255;
  }
}

int DiskOffset(const Machine& m, int drive, int n) {
  return SectorOffset(m.floppy, drive, m.floppy.driveSector[drive], n);
}

int SectorOffset(const Floppy& f, int drive, int sectorNumber, int n) {
  const int64_t face = int64_t(f.driveTrack[drive]) * f.heads + f.SS[drive];  // tracks of one side before it
  const int64_t sector = face * f.secPerTrack + sectorNumber - 1;
  const int64_t offset = sector * kSectorSize + n;
  return sector < 0 || offset >= kDiskSize ? -1 : static_cast<int>(offset);
}

std::string DiskPath(const Machine& m) {
  return m.floppy.diskFile.empty() ? MachinePath(m, kDefaultDisk) : m.floppy.diskFile;
}

void FdcReset(Machine& m) {
  FdcLoadDisk(m);
  m.floppy.status = 0x80;
}

void FdcLoadDisk(Machine& m) {
  Floppy& f = m.floppy;
  const std::string name = f.diskFile.empty() ? kDefaultDisk : f.diskFile;
  const std::string path = DiskPath(m);
  if (f.dirty && path == f.loaded && f.diskA.size() == static_cast<size_t>(kDiskSize)) {
    // The machine's unsaved writes survive a reset with the same disk.
    ReadBootSector(f);
    return;
  }
  std::vector<uint8_t> bytes;
  const FileRead read = m.fileSource->Read(m, MachineFile::Disk, name, bytes, kDiskSize);
  if (!read.error.empty()) {
    bytes.clear();
    Log(m, name + ": " + (read.missing ? "not found" : read.error));
  } else if (bytes.size() < static_cast<size_t>(kDiskSize)) {
    Log(m, name + ": " + std::to_string(bytes.size()) + " bytes, zero-filled to " + std::to_string(kDiskSize));
  }
  InsertDisk(m, std::move(bytes));
  f.loaded = path;
}

void InsertDisk(Machine& m, std::vector<uint8_t> bytes) {
  Floppy& f = m.floppy;
  bytes.resize(kDiskSize, 0);
  f.diskA = std::move(bytes);
  f.dirty = false;
  ReadBootSector(f);
}

void FdcEject(Machine& m) {
  Floppy& f = m.floppy;
  f.diskA.clear();
  f.info = DiskInfo{};
  f.diskFile.clear();
  f.loaded.clear();
  f.dirty = false;
}

DeviceView FloppyView(const Machine& m) {
  const Floppy& f = m.floppy;
  DeviceView v;
  const std::pair<const char*, uint8_t> registers[] = {
      {"status", f.status}, {"hwStatus", f.hwStatus}, {"command", f.command},    {"track", f.track},
      {"sector", f.sector}, {"data", f.data},         {"parameter", f.parameter}};
  for (const auto& [name, value] : registers) v.Number(name, value);
  v.Number("selected", f.selected);
  v.Number("counter", f.counter);
  v.Numbers("driveTrack", f.driveTrack);
  v.Numbers("driveSector", f.driveSector);
  v.Numbers("M", f.M);
  v.Numbers("H", f.H);
  v.Numbers("DD", f.DD);
  v.Numbers("SS", f.SS);
  v.Text("info.creator", f.info.creator);
  v.Number("info.sectorSize", f.info.sectorSize);
  v.Number("info.totalSector", f.info.totalSector);
  v.Number("info.media", f.info.media);
  v.Number("info.secPerTrack", f.info.secPerTrack);
  v.Number("info.heads", f.info.heads);
  v.Text("diskFile", f.diskFile);
  v.Number("dirty", f.dirty);
  return v;
}

namespace {

// The registers, the drive entries and the disk's name; a disk the machine
// has not written to is read again by name, and whether drive A held one is
// kept so that a load brings it back or empties it.
template <class Io, class M>
void FloppyFields(Io& io, M& m) {
  auto& f = m.floppy;
  for (auto* r : {&f.status, &f.hwStatus, &f.command, &f.track, &f.sector, &f.data, &f.parameter}) io.Byte(*r);
  io.Ints(f.driveTrack, 0, 0xFF);
  io.Ints(f.driveSector, 0, 0xFF);
  io.Ints(f.stepRate, 0, 3);
  io.Ints(f.H, 0, 8);  // a command keeps the head-load bit as 8, a parameter write as 1
  for (auto* bits : {&f.DD, &f.M, &f.SS}) io.Ints(*bits, 0, 1);
  io.Int(f.selected, 0, kNoDrive);
  io.Int(f.writing, 0, 2);
  io.Int(f.counter, 0, (f.writing == Floppy::Writing::Track ? kTrackBytes : kSectorSize) - 1);
  io.Int(f.formatSector, 0, 255);
  io.Int(f.formatIdLeft, 0, 4);
  io.Int(f.formatData, -1, 1023);
  io.Int(f.formatSize, 0, 255);
  io.Int(f.heads, 1, 2);
  io.Int(f.secPerTrack, 1, 18);
  io.Text(f.diskFile, 4096);
  bool loaded = !f.diskA.empty();
  io.Bool(loaded);
  // Writes no file holds yet travel with the state: the image itself.
  io.Bool(f.dirty);
  if (f.dirty) io.Fixed(f.diskA, kDiskSize);
  if constexpr (Io::kLoading) f.diskLoaded = loaded;
}

}  // namespace

void SaveFloppyState(const Machine& m, StateWriter& w) { FloppyFields(w, m); }
void LoadFloppyState(Machine& m, StateReader& r) {
  FloppyFields(r, m);
  m.floppy.loaded = m.floppy.dirty ? DiskPath(m) : std::string();
}
void CheckFloppyState(StagedMachine& s, StateChecker& r) { FloppyFields(r, s); }
