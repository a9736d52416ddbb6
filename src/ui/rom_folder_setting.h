#pragma once
// Which folder the ROM set comes from. At start-up: the folder given on the
// command line or kept by Options / "ROM folder…", else the current folder,
// else the user's data folder ($XDG_DATA_HOME/kavrilon2/roms); with none of
// them an installed program runs its demo firmware and says so.

#include <QString>

struct Machine;

// The folder Options / "ROM folder…" keeps (setting "roms/folder"), or empty.
QString KeptRomFolder();
void KeepRomFolder(const QString& folder);

struct RomPlace {
  QString notice;  // for the status bar: the demo firmware runs, and where the set was looked for
  QString advice;  // added to a "Rom File error": where the files were looked for, how to choose the folder
};

// Sets m.romDir for the first reset. `given` is --rom-dir (empty: the kept
// folder); `demo` the installed demo firmware's folder (empty: none).
RomPlace PlaceRomSet(Machine& m, const QString& given, const QString& demo);

// How to choose the folder, after the folders looked in.
QString RomFolderAdvice(const QString& looked);
