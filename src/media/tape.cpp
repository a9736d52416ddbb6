// The tape has no time base of its own: one sample per status read. The
// play file is read and decoded as it plays (platform/sound_file), a chunk
// at a time, so the input step only indexes the deck's buffer and memory
// stays the same whatever the file's length.

#include "media/tape.h"

#include <algorithm>
#include <filesystem>

#include "sound/tone.h"
#include "platform/files.h"
#include "platform/sound_file.h"

namespace {

constexpr int kLongPause = 62001;  // an output edge after this long changes nothing
constexpr uint8_t kLow = 30, kHigh = 220;

// The next chunk from the source, as soon as the buffer has run out, so
// that the deck always knows whether samples are left.
void Refill(Tape& t) {
  t.next = 0;
  t.buffered = t.ended || !t.source ? 0 : t.source->Read(t.buffer.data(), t.buffer.size());
  t.drawn += t.buffered;
  t.ended = t.buffered == 0;
}

// Samples held in memory (tests, and whatever has its samples at hand).
class MemoryTape : public TapeSource {
 public:
  explicit MemoryTape(std::vector<uint8_t> samples) : samples_(std::move(samples)) {}
  size_t Read(uint8_t* out, size_t n) override {
    n = std::min(n, samples_.size() - at_);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(at_), n, out);
    at_ += n;
    return n;
  }
  void Rewind() override { at_ = 0; }

 private:
  std::vector<uint8_t> samples_;
  size_t at_ = 0;
};

}  // namespace

bool TapeInputLevel(Machine& m) {
  Tape& t = m.tape;
  const uint8_t b = t.next < t.buffered ? t.buffer[t.next++] : 0;
  if (t.next == t.buffered && !t.ended) Refill(t);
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

void InsertTape(Machine& m, std::unique_ptr<TapeSource> source) {
  Tape& t = m.tape;
  t.source = std::move(source);
  t.buffer.resize(kTapeChunk);
  TapeRewind(m);
}

void InsertTapeSamples(Machine& m, std::vector<uint8_t> samples) {
  InsertTape(m, std::make_unique<MemoryTape>(std::move(samples)));
}

std::string OpenPlayFile(Machine& m, const std::string& path, bool create) {
  InsertTape(m, nullptr);
  m.tape.playName = path;
  std::error_code ec;
  if (create && std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
    if (std::string e = WriteFileAtomic(path, std::vector<uint8_t>()); !e.empty()) return e;
    return {};
  }
  std::string error;
  InsertTape(m, OpenTapeFile(path, error));
  return error;
}

void TapeRewind(Machine& m) {
  Tape& t = m.tape;
  if (t.source) t.source->Rewind();
  t.position = t.buffered = t.next = t.drawn = 0;
  t.ended = false;
  Refill(t);
}

void TapeWind(Machine& m, size_t position) {
  Tape& t = m.tape;
  // Forward from where the deck stands, or from the start when the place lies behind.
  size_t place = t.drawn - (t.buffered - t.next);
  if (position < place) {
    TapeRewind(m);
    place = 0;
  }
  while (place < position && t.next < t.buffered) {
    const size_t take = std::min(t.buffered - t.next, position - place);
    t.next += take;
    place += take;
    if (t.next == t.buffered && !t.ended) Refill(t);
  }
  t.position = position;
}

void TapeEject(Machine& m) {
  InsertTape(m, nullptr);
  m.tape.playName.clear();
}

// The deck fetches the next chunk as soon as one runs out, so samples are
// left exactly while its buffer holds some.
bool TapeLoading(const Machine& m) { return (m.ports[5] & 0x40) && m.tape.next < m.tape.buffered; }
