#pragma once
#include <cstdint>
#include <string>

// Writes a width x height picture of 0x00RRGGBB pixels (row-major) as PNG.
// False when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride);
