// The tape has no time base of its own: one sample per status read. The
// play file is decoded when the front door opens it (session/tape_file),
// so the input step only indexes an array.

#include "media/tape.h"

#include "sound/tone.h"

namespace {

constexpr int kLongPause = 62001;  // an output edge after this long changes nothing
constexpr uint8_t kLow = 30, kHigh = 220;

}  // namespace

bool TapeNextLevel(const Machine& m) {
  const Tape& t = m.tape;
  const uint8_t b = t.position < t.samples.size() ? t.samples[t.position] : 0;
  return b >= 91;  // round(b / 180), halves to even: 90 reads 0
}

bool TapeInputLevel(Machine& m) {
  const bool level = TapeNextLevel(m);
  ++m.tape.position;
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

void TapeRewind(Machine& m) { m.tape.position = 0; }

void TapeEject(Machine& m) {
  m.tape.samples.clear();
  m.tape.playName.clear();
  TapeRewind(m);
}

bool TapeLoading(const Machine& m) { return (m.ports[5] & 0x40) && m.tape.position < m.tape.samples.size(); }
