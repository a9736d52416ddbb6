#include "ui/supplied_files.h"

#include <QCoreApplication>
#include <QDir>

#include "core/machine.h"

bool ReadSuppliedFile(const Machine& m, const std::string& name, std::vector<uint8_t>& bytes, size_t limit,
                      Oversize oversize, const QString& appDir) {
  const QDir beside(appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir);
  for (const std::string& path : {MachinePath(m, name), beside.filePath(QString::fromStdString(name)).toStdString()})
    if (ReadRegularFile(path, bytes, limit, oversize).empty()) return true;
  return false;
}
