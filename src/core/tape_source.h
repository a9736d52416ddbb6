#pragma once
// Where the tape's samples come from: the play file, read as it plays. The
// tape deck keeps a small buffer of samples and asks its source for the
// next chunk only when the buffer has run out, so the status read that
// takes one sample never makes a call through this interface. The sources
// that read files live with the operating system (platform/sound_file).

#include <cstddef>
#include <cstdint>

class TapeSource {
 public:
  virtual ~TapeSource() = default;
  // The next samples (unsigned 8-bit mono, one per status read) into
  // `out`, at most `n` of them; 0 once the tape has ended.
  virtual size_t Read(uint8_t* out, size_t n) = 0;
  // Back to the first sample.
  virtual void Rewind() = 0;
};
