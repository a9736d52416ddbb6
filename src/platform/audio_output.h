#pragma once
// Sound out through the desktop's sound server (PulseAudio, or PipeWire's
// pulse server): unsigned 8-bit samples at a rate and channel count of the
// caller's choice, read from a LoopCursor by an audio thread of its own, so
// the machine's sleeps and long frames never starve the device. Without a
// sound server (or device) it stays silent, says nothing and never blocks:
// every call only changes what the cursor plays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Scales unsigned 8-bit samples around their silent level 128.
void ScaleSamples(uint8_t* samples, size_t count, double volume);

class AudioOutput {
 public:
  struct Format {
    int rate = 22050;
    int channels = 1;
    int bufferMs = 60;  // what the device holds ahead of the speaker
  };
  explicit AudioOutput(const Format& format);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // As LoopCursor's: play a copy of a loop from byte `from`, rewrite part
  // of it, play a sound once, or nothing.
  void Loop(const uint8_t* bytes, size_t size, size_t from);
  void Patch(const uint8_t* loop, size_t first, size_t count);
  void Once(std::vector<uint8_t> bytes);
  void Stop();
  // `heard` is the byte of the loop the listener should hear now; the
  // playback moves there when it is further than `slack` bytes away (the
  // pieces the device pulls at once are allowed for).
  void Follow(size_t heard, size_t slack);

  // The level of everything played from now on, 0 (silent) to 1 (as made).
  void SetVolume(double volume);

  // True once a sound server has taken the stream and it plays.
  bool playing() const;
  // The device buffer in bytes.
  size_t bufferBytes() const;
  // Where the audio thread reads the loop (for tests).
  size_t readPosition() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
