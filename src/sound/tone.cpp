#include "sound/tone.h"

// No audio output yet: the slots are written by port 6 and left as they are.
void ToneFrame(Machine&) {}
void StartPrinterSound(Machine&) {}
std::span<const uint8_t> ToneSlice(const Machine&) { return {}; }
