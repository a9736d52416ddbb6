#pragma once
// Sound files decoded by libsndfile, for the tape: any file the library
// reads (WAV in its 8-bit, 16-bit, stereo, WAVE_FORMAT_EXTENSIBLE and
// extra-chunk forms, and the other formats it knows) becomes one unsigned
// 8-bit mono sample per frame at the file's own sample rate.

#include <cstddef>
#include <cstdint>
#include <vector>

// The file's samples with the channels mixed (their mean) and the precision
// reduced to 8 bits (rounded, halves to even), at most `longest` of them:
// a small compressed file can stand for more samples than memory holds.
// False when the library cannot read the file; `samples` is then empty.
bool DecodeSoundFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples, size_t longest);
