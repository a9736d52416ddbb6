#pragma once
// A 16-bit PCM WAV file written as a recording grows: the samples are
// appended and the header's two sizes rewritten after every append, so
// the file on disk is a whole, playable WAV at every moment (after a stop,
// a closed window, a full disk or a crash alike).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

class WavWriter {
 public:
  // Atomic for tvcrun (the file appears complete at Finish), InPlace for the window.
  std::string Open(const std::string& path, int channels, int rate, StreamFile::Mode mode);
  // Interleaved samples; the first failure is kept and returned by every later call.
  std::string Append(const std::vector<int16_t>& samples);
  std::string Finish();
  void Abandon() { file_.Abandon(); }
  bool isOpen() const { return file_.isOpen(); }
  uint64_t bytes() const { return 44 + data_; }  // the file's size so far
  const std::string& error() const { return file_.error(); }

 private:
  StreamFile file_;
  int channels_ = 2, rate_ = 44100;
  uint64_t data_ = 0;
  std::vector<uint8_t> buffer_;
};
