// While the oscillator runs the image holds its square wave, rewritten only
// when pitch, volume or enable change (a square wave sounds the same from
// any starting point, so the loop restarts without a seam); while it is off
// every frame writes its 441 port 6 levels into the next fiftieth of the
// image, and the host's playback follows those writes a few slices behind.

#include "sound/tone.h"

#include <algorithm>
#include <cmath>

#include "core/host.h"
#include "core/staged_machine.h"
#include "sound/wav.h"

namespace {

constexpr int kSilence = 128;

uint8_t* Samples(Machine& m) { return m.sound.image.data() + kWavHeaderSize; }
int SampleCount(const Machine& m) { return static_cast<int>(m.sound.image.size()) - kWavHeaderSize; }

// One second of a square wave: the output toggles whenever the phase,
// advanced by frequency / 11025 each sample in single precision, passes 1.
void SquareWave(Machine& m, int pitch, int amplitude) {
  // nearbyint rounds halves to the even neighbour: 62.5 Hz plays as 62.
  int frequency = static_cast<int>(std::nearbyint(195312.5 / (4096 - pitch)));
  if (frequency < 50) frequency = 50;
  const int level = pitch == 4095 ? 0 : amplitude;
  uint8_t* sample = Samples(m);
  float phase = 0.0f;
  int output = 0;
  for (int i = 0; i < kSoundRate; ++i) {
    phase = static_cast<float>(phase + frequency / 11025.0);
    if (phase >= 1) {
      phase -= 1;
      output = output == 0 ? level : 0;
    }
    sample[i] = static_cast<uint8_t>(output + kSilence);
  }
}

// One frame of sampled sound: each written slot sets the level, unwritten
// ones hold it.
void SampledFrame(Machine& m) {
  Sound& s = m.sound;
  uint8_t* slice = Samples(m) + s.slice * kSliceLength;
  for (int i = 0; i < kSoundSlots; ++i) {
    if (s.slotLevels[i] >= 16) s.held = s.slotLevels[i] - 16;
    slice[i] = static_cast<uint8_t>(s.held * 4 + kSilence);
  }
}

}  // namespace

void BuildSoundImage(Machine& m, int channels, int rate, double seconds) {
  const auto length = static_cast<uint32_t>(std::nearbyint(rate * seconds * channels));
  m.sound.image = WavHeader(channels, rate, 8, length);
  m.sound.image.resize(kWavHeaderSize + length, kSilence);
}

namespace {
// The machine is made without its sound image (the ground room knows no
// sound); the first use builds one second of silence.
void EnsureImage(Machine& m) {
  if (m.sound.image.empty()) BuildSoundImage(m, 1, kSoundRate, 1.0);
}
}  // namespace

int LoopStart(const Machine& m) {
  return (m.sound.slice + kSoundSlices - kLoopLagSlices) % kSoundSlices * kSliceLength;
}

std::span<const uint8_t> ToneSlice(const Machine& m) {
  if (m.sound.image.empty()) return {};
  return {m.sound.image.data() + kWavHeaderSize + m.sound.slice * kSliceLength, static_cast<size_t>(kSliceLength)};
}

void StartLoop(Machine& m) {
  EnsureImage(m);
  m.host->SoundLoop(Samples(m), SampleCount(m), LoopStart(m));
}

void SoundFrameUpdate(Machine& m) {
  if (!m.options.sound) return;  // the image and its playback stay as they are
  EnsureImage(m);
  Sound& s = m.sound;
  const int enable = m.ports[5] & 0x10;
  const int pitch = (m.ports[5] & 0x0F) * 256 + m.ports[4];
  const int amplitude = ((m.ports[6] >> 2) & 0x0F) * 8;

  if (enable) {
    if (enable == s.prevEnable && pitch == s.prevPitch && amplitude == s.prevAmplitude) return;
    s.prevEnable = enable, s.prevPitch = pitch, s.prevAmplitude = amplitude;
    SquareWave(m, pitch, amplitude);
    s.slotLevels.fill(0);
    StartLoop(m);
    s.refilled = true;
    return;
  }

  s.prevEnable = enable, s.prevPitch = pitch, s.prevAmplitude = amplitude;
  int first = s.slice * kSliceLength, count = kSliceLength;
  if (s.refilled) {
    std::fill(Samples(m), Samples(m) + SampleCount(m), kSilence);
    s.refilled = false;
    first = 0, count = SampleCount(m);
  }
  SampledFrame(m);
  s.slotLevels.fill(0);
  s.slice = (s.slice + 1) % kSoundSlices;
  m.host->SoundPatch(Samples(m), first, count, LoopStart(m));
}

void PlayPrinterNoise(Machine& m) {
  m.host->SoundFile(kPrinterSoundFile);
  m.host->Wait(100);  // the machine stands still meanwhile
  StartLoop(m);
}

void StopSound(Machine& m) { m.host->SoundStop(); }

int SoundSlot(Machine& m) {
  constexpr int kSlotLength = 142;  // T-states per sound slot
  constexpr int kLastSlot = kSoundSlots - 1;
  const int slot = m.cpu.frameClock / kSlotLength;
  if (slot <= kLastSlot) return slot;
  m.host->Message("hiba hang", "", Icon::None);
  return kLastSlot;
}

namespace {

// The sound image with what the frame update keeps, and where the output
// plays in the image: a loaded state plays on from there (ResumeSound).
template <class Io, class M>
void ToneFields(Io& io, M& m) {
  auto& s = m.sound;
  io.Bytes(s.slotLevels);
  io.Blob(s.image, kWavHeaderSize + kSoundRate);
  if constexpr (Io::kLoading)
    if (!s.image.empty() && s.image.size() != static_cast<size_t>(kWavHeaderSize + kSoundRate))
      io.Fail("a sound image of the wrong size");
  io.Int(s.slice, 0, kSoundSlices - 1);
  io.Int(s.held, 0, 0xFF);
  io.Int(s.prevEnable, 0, 0x10);
  io.Int(s.prevPitch, 0, 0xFFF);
  io.Int(s.prevAmplitude, 0, 0x78);
  io.Bool(s.refilled);
  int playing = -1;
  if constexpr (!Io::kLoading) playing = m.host->SoundPosition();
  io.Int(playing, -1, kSoundRate - 1);
  if constexpr (Io::kLoading) s.resumeAt = playing;
}

}  // namespace

void SaveToneState(const Machine& m, StateWriter& w) { ToneFields(w, m); }
void LoadToneState(Machine& m, StateReader& r) { ToneFields(r, m); }
void CheckToneState(StagedMachine& s, StateChecker& r) { ToneFields(r, s); }

void ResumeSound(Machine& m) {
  if (m.sound.image.empty()) return m.host->SoundStop();  // the state's machine never played
  const int at = m.sound.resumeAt >= 0 ? m.sound.resumeAt : LoopStart(m);
  m.host->SoundLoop(Samples(m), SampleCount(m), at);
}

DeviceView ToneView(const Machine& m) {
  const uint8_t control = m.ports[5];
  DeviceView v;
  v.Number("control", control);
  v.Number("pitch", (control & 0x0F) * 256 + m.ports[4]);
  v.Number("volume", m.ports[6] >> 2 & 0x0F);
  v.Number("interrupt", control >> 5 & 1);
  v.Number("outEnable", control >> 4 & 1);
  v.Number("slice", m.sound.slice);
  return v;
}
