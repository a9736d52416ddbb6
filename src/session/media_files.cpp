#include "session/media_files.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/host.h"
#include "media/cartridge.h"
#include "media/cas.h"
#include "media/snapshot.h"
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

namespace {

// The reset reads the cartridge, and reports a file it cannot read.
MediaResult OpenCartridge(Machine& m, const std::string& name) {
  LoadCRT(m, name);
  return m.mem.cartridge == name ? MediaResult::Done : MediaResult::Unreadable;
}

MediaResult OpenState(Machine& m, const std::string& name) {
  if (m.cpu.running != 1) return LoadStateFile(m, name);
  AtFrameBoundary(m, [&m, name] { LoadStateFile(m, name); });
  return MediaResult::Later;
}

struct Opener {
  const char* extension;
  MediaResult (*open)(Machine&, const std::string&);
};
// Every kind of file the emulator opens, by its extension.
constexpr Opener kOpeners[] = {
    {".cas", LoadCasFile}, {".tvs", LoadSnapshotFile}, {".crt", OpenCartridge}, {kStateExtension, OpenState}};

std::string AcceptedExtensions() {
  std::string list;
  const size_t n = std::size(kOpeners);
  for (size_t i = 0; i < n; ++i) list += std::string(i == 0 ? "" : i + 1 == n ? " and " : ", ") + kOpeners[i].extension;
  return list;
}

}  // namespace

MediaResult OpenMediaFile(Machine& m, const std::string& name) {
  for (const Opener& o : kOpeners)
    if (EndsWith(name, o.extension)) return o.open(m, name);
  m.host->Message(name + ": not a file the emulator opens (it opens " + AcceptedExtensions() + " files)", "Error",
                  Icon::Warning);
  return MediaResult::Refused;
}
