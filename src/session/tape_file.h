#pragma once
// Opening the tape's play file (the TAPE window's list, the start-up's
// "load.wav", tvcrun --tape, a state's tape).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/tape.h"

inline constexpr int kTapeHeaderSize = 44;  // the WAV header the raw form skips
// The longest play file read, in bytes and in decoded samples: about 100
// minutes of 16-bit stereo at 44.1 kHz.
inline constexpr size_t kLongestPlayFile = size_t(1) << 30;

// The play file's samples: the library-decoded samples of a sound file, or
// for a file the library cannot read its raw bytes from offset 44; a
// decoded stream ends after `longest` samples.
std::vector<uint8_t> TapeSamples(const std::vector<uint8_t>& file, size_t longest = kLongestPlayFile);

// Makes `path` the play file, rewound. A missing file is created empty
// when `create` is set; any failure leaves a silent tape. Returns the
// reason the file could not be read, or empty.
std::string OpenPlayFile(Machine& m, const std::string& path, bool create);
