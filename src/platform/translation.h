#pragma once
// The language the programs speak: the setting "language" ("en" or "hu";
// anything else, or none, follows the locale: LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG). The translations are compiled into the programs as
// ":/i18n/<program>_<language>.qm"; English is the source text itself.

#include <QString>
#include <QStringList>

class QTranslator;

// The languages there are, by their codes, and the name each calls itself.
struct Language {
  const char* code;
  const char* name;
};
inline constexpr Language kLanguages[] = {{"en", "English"}, {"hu", "Magyar"}};
inline constexpr char kLanguageSetting[] = "language";

// The code of the language to speak: the setting's when it names one of
// kLanguages, else the locale's when there is a translation, else "en".
QString ChosenLanguage();

// Loads `program`'s translation for ChosenLanguage() into `translator`;
// false for English or when there is none. Needs no application object, so
// a command line's --help can be translated before the window exists.
bool LoadTranslation(QTranslator& translator, const QString& program);

// Loads and installs the translation for the running application (and Qt's
// own dialogs' texts where the system has them). Call once the application
// object exists.
void InstallTranslation(const QString& program);
