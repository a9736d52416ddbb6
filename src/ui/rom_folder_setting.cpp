/*
 * Settles m.romDir before the first reset and prepares the texts that explain the choice.
 * PlaceRomSet tries the given or kept folder through FindRomFolder, then the demo folder; it
 * returns advice in each case but a notice only for the demo.
 */
#include "ui/rom_folder_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "core/machine.h"
#include "hw/reset.h"
#include "platform/rom_folder.h"

namespace {
const char kRomFolderSetting[] = "roms/folder";

// Gives the free functions below a tr() with its own translation context.
struct RomFolder {
  Q_DECLARE_TR_FUNCTIONS(RomFolder)
};
}  // namespace

QString KeptRomFolder() { return QSettings("kavrilon2", "kavrilon2").value(kRomFolderSetting).toString(); }

void KeepRomFolder(const QString& folder) { QSettings("kavrilon2", "kavrilon2").setValue(kRomFolderSetting, folder); }

QString RomFolderAdvice(const QString& looked) {
  return RomFolder::tr("Looked in: %1. Choose the folder of the ROM files with Options / ROM folder… or kavrilon2 --rom-dir DIR.")
      .arg(looked);
}

RomPlace PlaceRomSet(Machine& m, const QString& given, const QString& demo) {
  const RomNames names = RomSetNames(m.options.basic22);
  // A given folder wins for this start but is not stored; here only KeepRomFolder writes the
  // setting.
  const QString chosen = given.isEmpty() ? KeptRomFolder() : given;
  const RomSearch search = FindRomFolder(chosen.toStdString(), names);
  const QString looked = QString::fromStdString(LookedList(search));
  RomPlace place;
  if (search.found) {
    m.romDir = search.folder;
    place.advice = RomFolderAdvice(QString::fromStdString(search.looked.back()));
    return place;
  }
  if (!demo.isEmpty() && HoldsRomSet(demo.toStdString(), names)) {
    m.romDir = demo.toStdString();
    place.notice = RomFolder::tr("No ROM set found (looked in %1): the demo firmware runs. Options / ROM folder… chooses the "
                      "folder of the machine's ROM files.")
                       .arg(looked);
    place.advice = RomFolderAdvice(demo);
    return place;
  }
  // Nothing found: m.romDir keeps its value, and the advice lists the folders searched.
  place.advice = RomFolderAdvice(looked);
  return place;
}
