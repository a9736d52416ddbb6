/*
 * Turns the given folder, or the default list when it is empty, into standard strings.
 */
#include "ui/supplied_files.h"

#include "platform/app_folders.h"

std::vector<std::string> SuppliedFolderNames(const QString& appDir) {
  std::vector<std::string> folders;
  for (const QString& folder : appDir.isEmpty() ? SuppliedFolders() : QStringList{appDir})
    folders.push_back(folder.toStdString());
  return folders;
}
