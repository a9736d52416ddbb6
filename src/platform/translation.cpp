#include "platform/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

bool Known(const QString& code) {
  for (const Language& l : kLanguages)
    if (code == l.code) return true;
  return false;
}

}  // namespace

QString ChosenLanguage() {
  const QString set = QSettings("kavrilon2", "kavrilon2").value(kLanguageSetting).toString();
  if (Known(set)) return set;
  // uiLanguages() reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG in the order the C library does.
  for (const QString& wanted : QLocale::system().uiLanguages()) {
    const QString code = wanted.section('-', 0, 0).section('_', 0, 0).toLower();
    if (Known(code)) return code;
  }
  return "en";
}

bool LoadTranslation(QTranslator& translator, const QString& program) {
  const QString code = ChosenLanguage();
  if (code == "en") return false;
  return translator.load(":/i18n/" + program + "_" + code + ".qm");
}

void InstallTranslation(const QString& program) {
  auto* ours = new QTranslator(QCoreApplication::instance());
  if (LoadTranslation(*ours, program)) QCoreApplication::installTranslator(ours);
  // Qt's own texts (the buttons of its dialogs), when the system has them.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (ChosenLanguage() != "en" &&
      qt->load("qtbase_" + ChosenLanguage(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
}
