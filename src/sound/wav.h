#pragma once
// RIFF/WAVE files of PCM samples: the header the sound image and the
// recordings are written with, and the reader for 8-bit sounds.

#include <cstdint>
#include <optional>
#include <vector>

// The 44-byte header of `dataLength` bytes of PCM data.
std::vector<uint8_t> WavHeader(int channels, int rate, int bits, uint32_t dataLength);

// A whole file of unsigned 8-bit samples.
std::vector<uint8_t> MakeWav8(int channels, int rate, const std::vector<uint8_t>& samples);

// The samples of an unsigned 8-bit PCM file with this channel count and
// rate; nothing for any other file (short, garbled or of another format).
std::optional<std::vector<uint8_t>> ReadWav8(const std::vector<uint8_t>& file, int channels, int rate);
