#pragma once
// "matrixprinter3.wav", the printer's clatter: made by the build from the
// synthesis below and read back by the hosts from the application folder.

#include <cstdint>
#include <string>
#include <vector>

// The whole WAV file: 300 ms of a dot-matrix head at work, 22050 Hz mono
// unsigned 8-bit.
std::vector<uint8_t> PrinterSoundWav();

// The samples of `folder`/matrixprinter3.wav; empty when it cannot be read
// or is not 22050 Hz mono 8-bit (the clatter is then a silence).
std::vector<uint8_t> LoadPrinterSound(const std::string& folder);
