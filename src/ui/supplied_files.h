#pragma once
// Where the files supplied beside the programs ("saatones.dat",
// "techno.wav") are looked for after the machine's folder: `appDir`, or
// when empty the running program's folder and then the installed
// share/kavrilon2, where build and install put ours. The front door's
// ReadSuppliedFile reads them.

#include <QString>
#include <string>
#include <vector>

std::vector<std::string> SuppliedFolderNames(const QString& appDir = {});
