#include "platform/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// The file held in memory, read through libsndfile's virtual I/O.
struct Memory {
  const std::vector<uint8_t>* bytes;
  sf_count_t at = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  Memory& mem = *static_cast<Memory*>(user);
  const sf_count_t size = Length(user);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to += mem.at;
  if (whence == SEEK_END) to += size;
  if (to < 0 || to > size) return -1;
  return mem.at = to;
}

sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  Memory& mem = *static_cast<Memory*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(Length(user) - mem.at, 0, count);
  // An empty file has no data pointer at all, and memcpy may not be handed a null one.
  if (n > 0) std::memcpy(ptr, mem.bytes->data() + mem.at, static_cast<size_t>(n));
  mem.at += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Memory*>(user)->at; }

// sum / (channels * 2^24) to the nearest integer, halves to even, as an
// unsigned 8-bit sample.
uint8_t ToUnsigned8(int64_t sum, int channels) {
  const int64_t divisor = int64_t(channels) << 24;
  int64_t q = sum / divisor, r = sum % divisor;
  if (r < 0) r += divisor, --q;  // floor division
  if (2 * r > divisor || (2 * r == divisor && (q & 1))) ++q;
  return static_cast<uint8_t>(std::clamp<int64_t>(q, -128, 127) + 128);
}

// The mean of `channels` float samples (full scale +-1.0) to the nearest
// 8-bit step, halves to even. Read as integers, float samples are not
// scaled: the whole signal would come out as 0.
uint8_t FloatToUnsigned8(double sum, int channels) {
  double q = std::nearbyint(sum / channels * 128.0);
  if (std::isnan(q)) q = 0;  // a broken sample is silence, not an undefined conversion
  return static_cast<uint8_t>(std::clamp(q, -128.0, 127.0) + 128);
}

// Every frame of the file, channels mixed by `convert(sum, channels)`.
template <typename T, typename ReadFn, typename ConvertFn>
void ReadFrames(SNDFILE* sf, int channels, size_t longest, std::vector<uint8_t>& samples, ReadFn read,
                ConvertFn convert) {
  const sf_count_t frames = std::max(1, 65536 / channels);
  std::vector<T> block(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (;;) {
    const sf_count_t got = std::min<sf_count_t>(read(sf, block.data(), frames), longest - samples.size());
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      std::conditional_t<std::is_integral_v<T>, int64_t, double> sum = 0;
      for (int c = 0; c < channels; ++c) sum += block[static_cast<size_t>(i * channels + c)];
      samples.push_back(convert(sum, channels));
    }
  }
}

}  // namespace

bool DecodeSoundFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples, size_t longest) {
  samples.clear();
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  Memory mem{&file};
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sf(sf_open_virtual(&io, SFM_READ, &info, &mem), sf_close);
  if (!sf || info.channels < 1) return false;
  const int sub = info.format & SF_FORMAT_SUBMASK;
  if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE)
    ReadFrames<double>(sf.get(), info.channels, longest, samples, sf_readf_double, FloatToUnsigned8);
  else
    ReadFrames<int>(sf.get(), info.channels, longest, samples, sf_readf_int, ToUnsigned8);
  return true;
}
