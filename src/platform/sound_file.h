#pragma once
// Play files for the tape, read as they play. Any file libsndfile reads
// (WAV in its 8-bit, 16-bit, stereo, WAVE_FORMAT_EXTENSIBLE and
// extra-chunk forms, and the other formats it knows) gives one unsigned
// 8-bit mono sample per frame at the file's own sample rate: the channels
// mixed (their mean), the precision reduced to 8 bits (rounded, halves to
// even). A file the library cannot read gives its raw bytes from offset 44.
// Frames are decoded a chunk at a time on demand, so memory stays small
// whatever the file's length. libsndfile is loaded at the first play file;
// where it cannot be loaded, OpenTapeFile fails with the reason.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tape_source.h"

// The play file `path`, checked to be a regular file; null with the reason
// in `error` when it cannot be opened.
std::unique_ptr<TapeSource> OpenTapeFile(const std::string& path, std::string& error);
// The same over a file's bytes held in memory.
std::unique_ptr<TapeSource> TapeSourceOfBytes(std::vector<uint8_t> file);
// Every sample of a file's bytes, drained from its source.
std::vector<uint8_t> TapeSamples(const std::vector<uint8_t>& file);
