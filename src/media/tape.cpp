// The tape has no time base of its own: one sample per status read. The
// play file is decoded when it is opened (platform/sound_file), so the
// input step only indexes an array.

#include "media/tape.h"

#include <filesystem>

#include "sound/tone.h"
#include "platform/files.h"
#include "platform/sound_file.h"

namespace {

constexpr int kLongPause = 62001;  // an output edge after this long changes nothing
constexpr uint8_t kLow = 30, kHigh = 220;

}  // namespace

bool TapeInputLevel(Machine& m) {
  Tape& t = m.tape;
  const uint8_t b = t.position < t.samples.size() ? t.samples[t.position] : 0;
  ++t.position;
  const bool level = b >= 91;  // round(b / 180), halves to even: 90 reads 0
  m.sound.slotLevels[SoundSlot(m)] = level ? 17 : 16;
  return level;
}

void TapeOutputToggle(Machine& m) {
  Tape& t = m.tape;
  const int now = m.cpu.frameClock;
  const int elapsed = now >= t.lastOutputTime ? now - t.lastOutputTime : now - t.lastOutputTime + kFrameLength;
  t.lastOutputTime = now;
  if (elapsed >= kLongPause) return;
  t.outputLevel = t.outputLevel == kLow ? kHigh : kLow;
  m.sound.slotLevels[SoundSlot(m)] = t.outputLevel == kLow ? 16 : 17;
}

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

void TapeRewind(Machine& m) { m.tape.position = 0; }

void TapeEject(Machine& m) {
  m.tape.samples.clear();
  m.tape.playName.clear();
  TapeRewind(m);
}

bool TapeLoading(const Machine& m) { return (m.ports[5] & 0x40) && m.tape.position < m.tape.samples.size(); }
