#pragma once
// "Save state…" and "Load state…": the whole-machine state file on disk.
// The write goes through the atomic writer; a file that cannot be read or
// is refused changes nothing and is told through the host.

#include <string>
#include <vector>

#include "core/machine.h"
#include "session/media_files.h"

// The longest state file read: far more than any state packs to.
inline constexpr size_t kLongestStateFile = size_t(64) << 20;

// False when it could not be written; any old file of that name is then as it was.
bool SaveStateFile(Machine& m, const std::string& file);
MediaResult LoadStateFile(Machine& m, const std::string& name);

// The text a refused state file is told with.
std::string StateRefusal(const std::string& file, const std::string& why);

// After a restore: the tape and the disk the state names are read again
// (the tape at its saved place) and the sound plays on where it stood. A
// named file that cannot be read is told and leaves its device empty.
void ReopenStateFiles(Machine& m);
