/*
 * Gives each kind of user file its size limit and its way of reading or writing, on top of the
 * shared regular-file reader and atomic writer. Text kinds go through one helper that turns bytes
 * into a string. Failures come back as text or false, and nothing is shown to the user from here.
 */
#include "session/user_files.h"

#include <filesystem>
#include <system_error>

namespace {

std::string ReadText(const std::string& path, std::string& text, size_t limit) {
  std::vector<uint8_t> bytes;
  std::string e = ReadRegularFile(path, bytes, limit);
  text.assign(bytes.begin(), bytes.end());
  return e;
}

}  // namespace

KeyMapRead ReadKeyMapFile(const std::string& path) {
  KeyMapRead r;
  std::string text;
  r.unreadable = ReadText(path, text, kKeyMapFileLimit);
  // Parsing happens only after a good read, so unreadable and wrong are not both filled.
  if (r.unreadable.empty()) r.map = KeyMap::Parse(text, r.wrong);
  return r;
}

std::string WriteKeyMapFile(const std::string& path, const KeyMap& map) {
  // The default map lies in the user's settings folder, which a first save makes.
  std::error_code ec;
  // A bare file name has an empty parent path, for which there is no folder to make.
  if (const std::filesystem::path folder = std::filesystem::path(path).parent_path(); !folder.empty())
    std::filesystem::create_directories(folder, ec);  // a folder that cannot be made fails the write below
  return WriteFileAtomic(path, map.Text());
}

std::string ReadBinaryImage(const std::string& path, std::vector<uint8_t>& bytes) {
  return ReadRegularFile(path, bytes, kBinaryImageLimit, Oversize::Cut);
}

std::string ReadAsmSource(const std::string& path, std::string& text) { return ReadText(path, text, kTextFileLimit); }
std::string WriteAsmSource(const std::string& path, const std::string& text) { return WriteFileAtomic(path, text); }

std::string ReadSymbolFile(const std::string& path, std::string& text) { return ReadText(path, text, kTextFileLimit); }
std::string WriteTraceFile(const std::string& path, const std::string& trace) { return WriteFileAtomic(path, trace); }
std::string WritePrintout(const std::string& path, const std::string& text) { return WriteFileAtomic(path, text); }

bool ReadSuppliedFile(const Machine& m, const std::string& name, const std::vector<std::string>& folders,
                      std::vector<uint8_t>& bytes, size_t limit, Oversize oversize) {
  // The machine's own folder comes first, so a user's copy overrides the supplied one; an
  // unreadable copy falls through to the next folder.
  if (ReadRegularFile(MachinePath(m, name), bytes, limit, oversize).empty()) return true;
  for (const std::string& folder : folders)
    if (ReadRegularFile(folder + "/" + name, bytes, limit, oversize).empty()) return true;
  return false;
}

std::string StartRecordingFile(const std::string& path, const std::vector<uint8_t>& header, AppendFile& file) {
  // The header replaces any older recording before the file is opened for appending, so blocks
  // land right behind it.
  if (std::string e = WriteFileAtomic(path, header); !e.empty()) return e;
  return file.Open(path);
}

std::string MediaFileUnreadable(const Machine& m, const std::string& name) {
  std::vector<uint8_t> probe;
  // With a limit of 0 and cutting allowed, no content is wanted and length is no error; what
  // remains are the failures to open or read.
  return ReadRegularFile(MachinePath(m, name), probe, 0, Oversize::Cut);
}
