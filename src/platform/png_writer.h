#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A width x height picture of 0x00RRGGBB pixels (row-major) as PNG bytes;
// empty when it cannot be encoded.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int stride);

// The picture written as a PNG file through the atomic writer: empty on
// success, else the reason the file could not be written.
std::string WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride);
