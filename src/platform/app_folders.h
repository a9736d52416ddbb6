#pragma once
// The program's own folders. Built, the supplied files ("saatones.dat",
// "techno.wav", "matrixprinter3.wav") lie beside the executables; installed,
// they lie in share/kavrilon2 beside bin/, with the demo firmware in its
// demo/ folder.

#include <QString>
#include <QStringList>

// The desktop entry's name without ".desktop", the AppStream id, the icon's name.
inline constexpr char kDesktopId[] = "hu.kavrilon2.Kavrilon2";

// The running program's folder, then share/kavrilon2 relative to it.
QStringList SuppliedFolders();

// share/kavrilon2 relative to the running program (it may not exist).
QString InstalledDataFolder();

// The installed demo firmware's folder, or empty when there is none.
QString InstalledDemoFolder();

// The first of SuppliedFolders() holding `name` as a regular file, else the
// name in the program's folder (where the build puts it).
QString SuppliedFilePath(const QString& name);
