/*
 * Builds WAV files byte by byte, numbers low byte first, and takes the samples back out of them.
 * WavHeader writes the header for data still to follow, which MakeWav8 then appends. ReadWav8
 * steps from chunk to chunk by their lengths, so other chunks may stand before or between the two
 * it needs.
 */
#include "sound/wav.h"

#include <cstring>

namespace {

// The result does not depend on the machine's byte order: 22050 is 0x5622 and goes out in two
// bytes as 22 56.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The caller makes sure that at + bytes lies within the file.
uint32_t Get(const std::vector<uint8_t>& in, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(in[at + i]) << (8 * i);
  return v;
}
bool Is(const std::vector<uint8_t>& in, size_t at, const char* tag) {
  return at + 4 <= in.size() && std::memcmp(in.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<uint8_t> WavHeader(int channels, int rate, int bits, uint32_t dataLength) {
  std::vector<uint8_t> h;
  h.reserve(44);
  Put(h, "RIFF");
  // Counts what follows this field: the 44 header bytes less the first 8, plus the data.
  Put(h, dataLength + 36, 4);
  Put(h, "WAVE");
  Put(h, "fmt ");
  Put(h, 16, 4);
  Put(h, 1, 2);  // PCM
  Put(h, channels, 2);
  Put(h, rate, 4);
  Put(h, channels * rate * bits / 8, 4);
  Put(h, channels * bits / 8, 2);
  Put(h, bits, 2);
  Put(h, "data");
  Put(h, dataLength, 4);
  return h;
}

std::vector<uint8_t> MakeWav8(int channels, int rate, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> file = WavHeader(channels, rate, 8, static_cast<uint32_t>(samples.size()));
  file.insert(file.end(), samples.begin(), samples.end());
  return file;
}

std::optional<std::vector<uint8_t>> ReadWav8(const std::vector<uint8_t>& file, int channels, int rate) {
  if (!Is(file, 0, "RIFF") || !Is(file, 8, "WAVE")) return std::nullopt;
  bool formatOk = false;
  // Chunks follow one another, each padded to an even length.
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t length = Get(file, at + 4, 4);
    const size_t body = at + 8;
    // The loop condition keeps body within the file, so this subtraction cannot wrap, however
    // large the length read is.
    if (length > file.size() - body) return std::nullopt;
    if (Is(file, at, "fmt ")) {
      if (length < 16) return std::nullopt;
      formatOk = Get(file, body, 2) == 1 && int(Get(file, body + 2, 2)) == channels &&
                 Get(file, body + 4, 4) == uint32_t(rate) && Get(file, body + 14, 2) == 8;
      if (!formatOk) return std::nullopt;
    } else if (Is(file, at, "data")) {
      if (!formatOk) return std::nullopt;
      return std::vector<uint8_t>(file.begin() + body, file.begin() + body + length);
    }
    at = body + length + (length & 1);
  }
  return std::nullopt;
}
