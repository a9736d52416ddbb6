/*
 * Derives the supplied files' places from the executable's folder on each call.
 */
#include "platform/app_folders.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/files.h"

QString InstalledDataFolder() {
  // From /usr/bin this gives /usr/share/kavrilon2, the ".." folded away as text.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kavrilon2");
}

QStringList SuppliedFolders() { return {QCoreApplication::applicationDirPath(), InstalledDataFolder()}; }

QString InstalledDemoFolder() {
  const QString demo = InstalledDataFolder() + "/demo";
  return QDir(demo).exists() ? demo : QString();
}

QString SuppliedFilePath(const QString& name) {
  for (const QString& folder : SuppliedFolders()) {
    const QString path = QDir(folder).filePath(name);
    // The first hit wins: a copy beside the executable hides the installed one.
    if (IsRegularFile(path.toStdString())) return path;
  }
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}
