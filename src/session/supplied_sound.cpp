/*
 * Reads the printer's WAV, up to 1 MB, and gives no samples when reading or decoding fails.
 */
#include "session/supplied_sound.h"

#include "platform/files.h"
#include "sound/tone.h"
#include "sound/wav.h"

std::vector<uint8_t> LoadPrinterSound(const std::string& folder) {
  std::vector<uint8_t> file;
  if (!ReadRegularFile(folder + "/" + kPrinterSoundFile, file, 1 << 20).empty()) return {};
  return ReadWav8(file, 1, kSoundRate).value_or(std::vector<uint8_t>());
}
