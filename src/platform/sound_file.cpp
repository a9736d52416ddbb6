#include "platform/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

}  // namespace

bool DecodeSoundFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples) {
  samples.clear();
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  Memory mem{&file};
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sf(sf_open_virtual(&io, SFM_READ, &info, &mem), sf_close);
  if (!sf || info.channels < 1) return false;
  const sf_count_t frames = std::max(1, 65536 / info.channels);
  std::vector<int> block(static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_int(sf.get(), block.data(), frames);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      int64_t sum = 0;
      for (int c = 0; c < info.channels; ++c) sum += block[static_cast<size_t>(i * info.channels + c)];
      samples.push_back(ToUnsigned8(sum, info.channels));
    }
  }
  return true;
}
