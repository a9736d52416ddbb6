/*
 * Empties the tape, notes the play file's name even if opening then fails, and inserts the source
 * that reads it.
 */
#include "session/tape_file.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/sound_file.h"

std::string OpenPlayFile(Machine& m, const std::string& path, bool create) {
  InsertTape(m, nullptr);
  m.tape.playName = path;
  std::error_code ec;
  // Links are not followed, so a dangling link counts as present and is not replaced.
  if (create && std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
    if (std::string e = WriteFileAtomic(path, std::vector<uint8_t>()); !e.empty()) return e;
    return {};
  }
  std::string error;
  InsertTape(m, OpenTapeFile(path, error));
  return error;
}
