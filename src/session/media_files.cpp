/*
 * Moves cassettes, snapshots, cartridges, whole states, sounds and disk images between files and
 * the machine. An opened name is matched by extension against a table, whose function reads the
 * file or hands it to the part of the machine that uses it. Failures found here are told through
 * the host before the result returns, so callers need not repeat them. Saving a disk also updates
 * the floppy's record of where its image came from.
 */
#include "session/media_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "core/host.h"
#include "media/cartridge.h"
#include "media/cas.h"
#include "media/floppy.h"
#include "media/snapshot.h"
#include "media/tape.h"
#include "hw/reset.h"
#include "platform/files.h"
#include "session/commands.h"
#include "session/state_codec.h"
#include "session/state_file.h"

namespace {

// A cassette longer than this is refused by its length alone; reading it
// whole first would only waste memory.
constexpr size_t kCasReadLimit = kCasHeaderSize + kCasMaxData + 1;

bool Read(Machine& m, const std::string& name, std::vector<uint8_t>& bytes, size_t limit) {
  const std::string reason = ReadRegularFile(MachinePath(m, name), bytes, limit, Oversize::Cut);
  if (reason.empty()) return true;
  m.host->Message(ReadFailure(name, reason), "Error", Icon::Critical);
  return false;
}

bool Write(Machine& m, const std::string& file, const std::vector<uint8_t>& bytes) {
  const std::string reason = WriteFileAtomic(MachinePath(m, file), bytes);
  if (reason.empty()) return true;
  m.host->Message(WriteFailure(file, reason), "Error", Icon::Critical);
  return false;
}

// Only the name's letters are lowered, so the extension must be given in lower case: "GAME.CAS"
// matches ".cas", but no name would match ".CAS".
bool EndsWith(const std::string& name, const std::string& extension) {
  if (name.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), name.end() - static_cast<long>(extension.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::string ReadFailure(const std::string& file, const std::string& reason) { return "cannot read " + file + ": " + reason; }
std::string WriteFailure(const std::string& file, const std::string& reason) {
  return "cannot write " + file + ": " + reason;
}

MediaResult LoadCasFile(Machine& m, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!Read(m, name, bytes, kCasReadLimit)) return MediaResult::Unreadable;
  // Unreadable means the bytes never arrived; Refused means they were read but LoadCAS turned them
  // down.
  return LoadCAS(m, name, bytes) ? MediaResult::Done : MediaResult::Refused;
}

MediaResult LoadSnapshotFile(Machine& m, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!Read(m, name, bytes, kSnapshotSize)) return MediaResult::Unreadable;
  return LoadSnapShot(m, bytes) ? MediaResult::Done : MediaResult::Refused;
}

bool SaveCasFile(Machine& m, const std::string& file, int start, int end) {
  return Write(m, file, SaveCAS(m, start, end));
}

bool SaveSnapshotFile(Machine& m, const std::string& file) { return Write(m, file, SaveSnapshot(m)); }

// The order matters: backup first, then the image, and the floppy's fields last. A failure at any
// step returns early with the image in memory and its dirty flag untouched, so the save can be
// tried again.
bool SaveDiskFile(Machine& m, const std::string& file) {
  Floppy& f = m.floppy;
  const std::string path = file.empty() ? DiskPath(m) : MachinePath(m, file);
  const std::string shown = file.empty() ? path : file;
  std::error_code ec;
  const std::string backup = path + ".bak";
  // A backup is made only when there is no .bak and there is something to keep. Links are not
  // followed, so even a dangling link named .bak counts as present and is left alone.
  if (std::filesystem::symlink_status(backup, ec).type() == std::filesystem::file_type::not_found &&
      std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    std::vector<uint8_t> old;
    // If the old file cannot be read, the save stops here rather than overwrite contents that have
    // no backup.
    if (const std::string reason = ReadRegularFile(path, old); !reason.empty()) {
      m.host->Message(WriteFailure(shown, reason), "Error", Icon::Critical);
      return false;
    }
    if (const std::string reason = WriteFileAtomic(backup, old); !reason.empty()) {
      m.host->Message(WriteFailure(shown + ".bak", reason), "Error", Icon::Critical);
      return false;
    }
  }
  // Works on a copy brought to exactly kDiskSize, with zeros filling a short image; diskA takes it
  // over only once the write has succeeded.
  std::vector<uint8_t> image = f.diskA;
  image.resize(kDiskSize, 0);
  if (const std::string reason = WriteFileAtomic(path, image); !reason.empty()) {
    m.host->Message(WriteFailure(shown, reason), "Error", Icon::Critical);
    return false;
  }
  f.diskA = std::move(image);
  // Both names now point at the new file, so a later save may go there and a reset's read uses
  // this path as it stands.
  f.diskFile = f.loaded = path;
  f.dirty = false;
  return true;
}

namespace {

// The reset reads the cartridge, and reports a file it cannot read.
MediaResult OpenCartridge(Machine& m, const std::string& name) {
  LoadCRT(m, name);
  // LoadCRT's outcome is judged by the cartridge name it leaves in the machine: if that is not the
  // requested name, the file was not taken.
  return m.mem.cartridge == name ? MediaResult::Done : MediaResult::Unreadable;
}

MediaResult OpenState(Machine& m, const std::string& name) {
  if (m.cpu.running != 1) return LoadStateFile(m, name);
  // The name is captured by value because the command may run after this call has returned; the
  // machine is captured by reference and must outlive it. The load's result is dropped, since the
  // caller has already been given Later.
  AtFrameBoundary(m, [&m, name] { LoadStateFile(m, name); });
  return MediaResult::Later;
}

// A sound file becomes the tape deck's play file, rewound.
MediaResult OpenTape(Machine& m, const std::string& name) {
  if (std::string e = OpenPlayFile(m, MachinePath(m, name), false); !e.empty()) {
    m.host->Message(ReadFailure(name, e), "Error", Icon::Critical);
    return MediaResult::Unreadable;
  }
  return MediaResult::Done;
}

// A disk image goes into drive A: the floppy interface is switched on (its
// ROM must be there) and the machine resets with it, as Options / Floppy does.
MediaResult OpenDisk(Machine& m, const std::string& name) {
  std::vector<uint8_t> probe;
  // The limit of 0 makes this a test of whether the file can be read, before any option changes;
  // the probe's bytes are not used.
  if (std::string e = ReadRegularFile(MachinePath(m, name), probe, 0, Oversize::Cut); !e.empty()) {
    m.host->Message(ReadFailure(name, e), "Error", Icon::Critical);
    return MediaResult::Unreadable;
  }
  const bool was = m.options.floppy;
  // Switched on before the ROM check, so that the check sees the machine as it would be after the
  // reset. If a ROM is missing, the former setting comes back and no reset takes place.
  m.options.floppy = true;
  if (const std::optional<std::string> missing = MissingRomFile(m)) {
    m.options.floppy = was;
    m.host->Message(name + " needs the floppy interface: " + *missing, "Error", Icon::Warning);
    return MediaResult::Refused;
  }
  // Set before the reset, whose disk read takes a non-empty diskFile as the full path.
  m.floppy.diskFile = MachinePath(m, name);
  Reset2Command(m);
  return MediaResult::Done;
}

// A new kind of file needs only a row in the table below, with its extension in lower case; the
// refusal message picks it up from there.
struct Opener {
  const char* extension;
  MediaResult (*open)(Machine&, const std::string&);
};
// Every kind of file the emulator opens, by its extension.
constexpr Opener kOpeners[] = {
    {".cas", LoadCasFile}, {".tvs", LoadSnapshotFile}, {".crt", OpenCartridge}, {kStateExtension, OpenState},
    {".wav", OpenTape},    {".dsk", OpenDisk}};

// Joins the table's extensions with commas and puts " and " before the last: with six rows, i = 5
// gives i + 1 == n, so the list ends in ".wav and .dsk".
std::string AcceptedExtensions() {
  std::string list;
  const size_t n = std::size(kOpeners);
  for (size_t i = 0; i < n; ++i) list += std::string(i == 0 ? "" : i + 1 == n ? " and " : ", ") + kOpeners[i].extension;
  return list;
}

}  // namespace

MediaResult OpenMediaFile(Machine& m, const std::string& name) {
  // The first matching row decides, and its result is returned unchanged, even when the file is
  // then refused.
  for (const Opener& o : kOpeners)
    if (EndsWith(name, o.extension)) return o.open(m, name);
  m.host->Message(name + ": not a file the emulator opens (it opens " + AcceptedExtensions() + " files)", "Error",
                  Icon::Warning);
  return MediaResult::Refused;
}
