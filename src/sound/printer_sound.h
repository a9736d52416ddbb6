#pragma once
// "matrixprinter3.wav", the printer's clatter: made by the build from the
// synthesis below and read back by the hosts from the application folder
// (session/supplied_sound.h).

#include <cstdint>
#include <string>
#include <vector>

// The whole WAV file: 300 ms of a dot-matrix head at work, 22050 Hz mono
// unsigned 8-bit.
std::vector<uint8_t> PrinterSoundWav();

