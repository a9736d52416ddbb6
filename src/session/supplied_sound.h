#pragma once
// The sound files supplied beside the programs, as the hosts play them.

#include <cstdint>
#include <string>
#include <vector>

// The samples of `folder`/matrixprinter3.wav; empty when it cannot be read
// or is not 22050 Hz mono 8-bit (the clatter is then a silence).
std::vector<uint8_t> LoadPrinterSound(const std::string& folder);
