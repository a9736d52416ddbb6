#pragma once
// The files supplied beside the programs ("saatones.dat", "techno.wav"):
// read from the machine's folder when it holds a readable one, else from
// the application folder (`appDir`, or when empty the running program's
// folder and then the installed share/kavrilon2), where build and install put ours.

#include <QString>
#include <string>
#include <vector>

#include "platform/files.h"

struct Machine;

// True when one of the two could be read into `bytes`.
bool ReadSuppliedFile(const Machine& m, const std::string& name, std::vector<uint8_t>& bytes,
                      size_t limit = kNoSizeLimit, Oversize oversize = Oversize::Refuse, const QString& appDir = {});
