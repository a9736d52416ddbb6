// The tape's play file: read whole and decoded by the sound-file library
// when it is opened, so the machine's tape only indexes an array.

#include "session/tape_file.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/sound_file.h"

std::vector<uint8_t> TapeSamples(const std::vector<uint8_t>& file, size_t longest) {
  std::vector<uint8_t> samples;
  if (DecodeSoundFile(file, samples, longest)) return samples;
  if (file.size() > kTapeHeaderSize) samples.assign(file.begin() + kTapeHeaderSize, file.end());
  return samples;
}

std::string OpenPlayFile(Machine& m, const std::string& path, bool create) {
  Tape& t = m.tape;
  t.samples.clear();
  t.playName = path;
  TapeRewind(m);
  std::error_code ec;
  if (create && std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
    if (std::string e = WriteFileAtomic(path, std::vector<uint8_t>()); !e.empty()) return e;
    return {};
  }
  std::vector<uint8_t> file;
  if (std::string e = ReadRegularFile(path, file, kLongestPlayFile); !e.empty()) return e;
  t.samples = TapeSamples(file);
  return {};
}
