#include "ui/supplied_files.h"

#include <QDir>

#include "core/machine.h"
#include "platform/app_folders.h"

bool ReadSuppliedFile(const Machine& m, const std::string& name, std::vector<uint8_t>& bytes, size_t limit,
                      Oversize oversize, const QString& appDir) {
  if (ReadRegularFile(MachinePath(m, name), bytes, limit, oversize).empty()) return true;
  for (const QString& folder : appDir.isEmpty() ? SuppliedFolders() : QStringList{appDir})
    if (ReadRegularFile(QDir(folder).filePath(QString::fromStdString(name)).toStdString(), bytes, limit, oversize)
            .empty())
      return true;
  return false;
}
