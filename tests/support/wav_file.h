#pragma once
// WAV files built byte by byte for the tape tests: the plain 8-bit mono
// form with its 44-byte header, and the forms a library must read for us
// (16-bit, 32-bit float, stereo, WAVE_FORMAT_EXTENSIBLE, extra chunks).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct WavForm {
  int channels = 1;
  int bits = 8;
  bool extensible = false;
  bool extraChunks = false;  // a LIST chunk before the data and another after it
  bool floating = false;     // IEEE float samples (bits 32), as sound editors save by default
};

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
inline void PutTag(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

inline void PutChunk(std::vector<uint8_t>& v, const char* tag, const std::vector<uint8_t>& body) {
  PutTag(v, tag);
  Put32(v, static_cast<uint32_t>(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}

// `signal` holds unsigned 8-bit samples; wider forms carry the same values
// (a 16-bit sample is (b - 128) * 256; in stereo the two channels differ
// by +-200 around it, so that only their mean rounds to the signal; a float
// sample is the 16-bit value / 32768).
inline std::vector<uint8_t> MakeWav(const std::vector<uint8_t>& signal, WavForm form = {}, uint32_t rate = 22050) {
  std::vector<uint8_t> data;
  for (uint8_t b : signal)
    for (int c = 0; c < form.channels; ++c) {
      const int spread = form.channels == 2 && b != 0 ? (c ? -200 : 200) : 0;
      if (form.bits == 8) {
        data.push_back(b);
      } else if (form.floating) {
        const float f = static_cast<float>((b - 128) * 256 + spread) / 32768.0f;
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Put32(data, bits);
      } else {
        Put16(data, static_cast<uint16_t>((b - 128) * 256 + spread));
      }
    }
  const uint16_t align = static_cast<uint16_t>(form.channels * form.bits / 8);
  std::vector<uint8_t> fmt;
  Put16(fmt, form.extensible ? 0xFFFE : form.floating ? 3 : 1);
  Put16(fmt, static_cast<uint16_t>(form.channels));
  Put32(fmt, rate);
  Put32(fmt, rate * align);
  Put16(fmt, align);
  Put16(fmt, static_cast<uint16_t>(form.bits));
  if (form.extensible) {
    Put16(fmt, 22);
    Put16(fmt, static_cast<uint16_t>(form.bits));
    Put32(fmt, form.channels == 2 ? 3 : 4);  // front left + right, or front centre
    // KSDATAFORMAT_SUBTYPE_PCM, or _IEEE_FLOAT
    const uint8_t pcm[16] = {static_cast<uint8_t>(form.floating ? 3 : 1), 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), pcm, pcm + 16);
  }
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  PutChunk(body, "fmt ", fmt);
  const std::vector<uint8_t> info = {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 4, 0, 0, 0, 'n', 'o', 't', 'e'};
  if (form.extraChunks) PutChunk(body, "LIST", info);
  PutChunk(body, "data", data);
  if (form.extraChunks) PutChunk(body, "LIST", info);
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}
