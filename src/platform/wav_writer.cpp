/*
 * Writes 16-bit samples behind a WAV header that starts with a data size of zero. Each successful
 * Append adds the samples first and then patches the sizes in place, so the header does not
 * promise data that has not been written.
 */
#include "platform/wav_writer.h"

#include <algorithm>

#include "sound/wav.h"

namespace {
// A RIFF size field holds 32 bits; a recording stops growing before it overflows.
constexpr uint64_t kLargestData = 0xFFFFFFFFu - 36 - 0xFFFF;
}  // namespace

std::string WavWriter::Open(const std::string& path, int channels, int rate, StreamFile::Mode mode) {
  channels_ = channels;
  rate_ = rate;
  data_ = 0;
  if (std::string e = file_.Open(path, mode); !e.empty()) return e;
  const std::vector<uint8_t> header = WavHeader(channels, rate, 16, 0);
  return file_.Write(header.data(), header.size());
}

std::string WavWriter::Append(const std::vector<int16_t>& samples) {
  if (samples.empty() || !file_.error().empty()) return file_.error();
  // Tested before anything is written, so a refused append leaves the file and its sizes as they
  // were.
  if (data_ + 2 * samples.size() > kLargestData) return "the recording reached the WAV format's 4 GB";
  buffer_.resize(2 * samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // WAV stores the low byte first: -2 becomes 0xFFFE and is written as FE FF.
    const auto v = static_cast<uint16_t>(samples[i]);
    buffer_[2 * i] = static_cast<uint8_t>(v);
    buffer_[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  if (std::string e = file_.Write(buffer_.data(), buffer_.size()); !e.empty()) return e;
  data_ += buffer_.size();
  // The sizes follow the data: RIFF's at 4, the data chunk's at 40.
  const std::vector<uint8_t> header = WavHeader(channels_, rate_, 16, static_cast<uint32_t>(data_));
  if (std::string e = file_.WriteAt(4, header.data() + 4, 4); !e.empty()) return e;
  return file_.WriteAt(40, header.data() + 40, 4);
}

std::string WavWriter::Finish() { return file_.Finish(); }
