#pragma once
// Opening the tape's play file (the TAPE window's list, the start-up's
// "load.wav", tvcrun --tape, a state's tape): the front door makes the
// tape source that reads the file as it plays.

#include <string>

#include "media/tape.h"

// Makes `path` the play file, rewound, read as it plays: the
// library-decoded samples of a sound file, or for a file the library
// cannot read its raw bytes from offset 44. A missing file is created
// empty when `create` is set; any failure leaves a silent tape. Returns
// the reason the file could not be read, or empty.
std::string OpenPlayFile(Machine& m, const std::string& path, bool create);
