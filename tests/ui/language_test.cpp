// The programs in Hungarian: chosen by the locale or the "language" setting
// (kept in $XDG_CONFIG_HOME), with the machine's own captions unchanged in
// both languages; and the translations complete and current.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "platform/translation.h"
#include "ui/main_window_fixture.h"

namespace {

QString ProgramPath(const char* name) { return QFileInfo(TVCRUN_PATH).dir().filePath(name); }

struct HelpRun {
  int status = -1;
  QString out;
};

// `program --help` with the given locale variables and, when not empty, the
// setting in a fresh $XDG_CONFIG_HOME.
HelpRun Help(const char* program, const QString& lang, const QString& language, const QString& setting) {
  QTemporaryDir config;
  if (!setting.isEmpty()) {
    QDir().mkpath(config.filePath("kavrilon2"));
    QFile conf(config.filePath("kavrilon2/kavrilon2.conf"));
    conf.open(QIODevice::WriteOnly);
    conf.write("[General]\nlanguage=" + setting.toUtf8() + "\n");
  }
  QProcessEnvironment env;
  env.insert("PATH", qEnvironmentVariable("PATH"));
  env.insert("HOME", config.path());
  env.insert("XDG_CONFIG_HOME", config.path());
  if (!lang.isEmpty()) env.insert("LANG", lang);
  if (!language.isEmpty()) env.insert("LANGUAGE", language);
  QProcess p;
  p.setProcessEnvironment(env);  // no DISPLAY and no QT_QPA_PLATFORM: --help needs neither
  p.start(ProgramPath(program), {"--help"});
  HelpRun run;
  if (!p.waitForFinished(10000)) return run;
  run.status = p.exitCode();
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  return run;
}

TEST(Language, HelpFollowsTheLocaleAndTheSetting) {
  struct Case {
    const char* lang;
    const char* language;  // LANGUAGE, which comes before LANG
    const char* setting;
    bool hungarian;
  };
  const Case cases[] = {
      {"hu_HU.UTF-8", "", "", true},          {"en_GB.UTF-8", "", "", false},
      {"C", "", "", false},                    {"en_US.UTF-8", "hu", "", true},
      {"hu_HU.UTF-8", "", "en", false},        {"en_US.UTF-8", "", "hu", true},
      {"hu_HU.UTF-8", "", "klingon", true},  // an unknown setting follows the locale
  };
  struct Program {
    const char* name;
    const char* english;
    const char* hungarian;
  };
  for (const Program& program : {Program{"kavrilon2", "The folder of the machine's ROM files", "ROM-fájljainak mappája"},
                                 Program{"tessomu", "the sound player of KAVRILON2", "a KAVRILON2 hanglejátszója"}})
    for (const Case& c : cases) {
      const HelpRun run = Help(program.name, c.lang, c.language, c.setting);
      const std::string what = std::string(program.name) + " LANG=" + c.lang + " LANGUAGE=" + c.language +
                               " language=" + c.setting + ":\n" + run.out.toStdString();
      ASSERT_EQ(run.status, 0) << what;
      EXPECT_EQ(run.out.contains(QString::fromUtf8(program.hungarian)), c.hungarian) << what;
      EXPECT_EQ(run.out.contains(program.english), !c.hungarian) << what;
      EXPECT_TRUE(run.out.contains(QString("--help"))) << what;
    }
}

// A window made after the translation is installed: our items speak
// Hungarian, the machine's own captions stay as the machine names them.
class HungarianWindow : public MainWindowFixture {
 protected:
  static void SetUpTestSuite() {
    EnsureApplication();
    QSettings("kavrilon2", "kavrilon2").setValue(kLanguageSetting, "hu");
    InstallTranslation("kavrilon2");
  }
};

TEST_F(HungarianWindow, OurItemsInHungarianTheMachinesAsTheyAre) {
  struct Item {
    const char* path;
    const char* caption;
  };
  const Item items[] = {
      {"Edit/Paste text", "Szöveg beillesztése"},
      {"Options/ROM folder…", "ROM-mappa…"},
      {"Options/Full Z80", "Teljes Z80"},
      {"View/Zoom 2x", "Nagyítás 2x"},
      {"View/Full screen", "Teljes képernyő"},
      {"File/Load cas", "Load cas"},
      {"Options/Basic 2.2", "Basic 2.2"},
      {"Speed/Normal", "Normal"},
      {"View/TVC monitor", "TVC monitor"},
      {"Reset", "Reset"},
      {"Help", "Help"},
  };
  for (const Item& i : items) {
    QAction* a = window->item(i.path);
    ASSERT_NE(a, nullptr) << i.path;
    EXPECT_EQ(a->text().toStdString(), i.caption) << i.path;
  }
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->text();
  EXPECT_TRUE(menus.contains("&File")) << menus.join(' ').toStdString();
  EXPECT_TRUE(menus.contains("S&zerkesztés")) << menus.join(' ').toStdString();
  EXPECT_EQ(window->windowTitle(), "KAVRILON");
}

// The texts of a .ts file: each message's source, translation and whether it is finished.
struct Message {
  QString context, source, translation;
  QString type;  // empty when finished; "unfinished", or "vanished" once the source is gone
  bool finished = true;
};

std::vector<Message> ReadTs(const QString& path) {
  std::vector<Message> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  QXmlStreamReader xml(&file);
  QString context;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"message") messages.push_back(Message{context, {}, {}, {}, true});
    if (xml.name() == u"source") messages.back().source = xml.readElementText();
    if (xml.name() == u"translation") {
      const auto type = xml.attributes().value("type");
      messages.back().finished = type.isEmpty();
      messages.back().type = type.toString();
      messages.back().translation = xml.readElementText();
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  for (const auto& m : QRegularExpression("%\\d").globalMatch(text)) found.insert(m.captured());
  return found;
}

// Every text of the sources is in the .ts (lupdate run afresh adds no
// unfinished entry), translated, with the same %1, %2 as its source.
TEST(Translations, CompleteAndCurrent) {
  struct Ts {
    const char* file;
    QStringList sources;
  };
  const QString src = KV_SOURCE_DIR "/src";
  for (const Ts& ts : {Ts{"kavrilon2_hu.ts", {src + "/ui", src + "/app", src + "/platform"}},
                       Ts{"tessomu_hu.ts", {src + "/player", src + "/platform"}}}) {
    const QString committed = QString(KV_SOURCE_DIR "/translations/") + ts.file;
    const std::vector<Message> messages = ReadTs(committed);
    ASSERT_FALSE(messages.empty()) << ts.file;
    for (const Message& m : messages) {
      const std::string what = std::string(ts.file) + " " + m.context.toStdString() + ": " + m.source.toStdString();
      EXPECT_TRUE(m.finished) << what;
      EXPECT_FALSE(m.translation.isEmpty()) << what;
      EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << what << " -> " << m.translation.toStdString();
    }

    QTemporaryDir work;
    const QString fresh = work.filePath(ts.file);
    ASSERT_TRUE(QFile::copy(committed, fresh));
    QProcess lupdate;
    lupdate.start(KV_LUPDATE, QStringList{"-silent", "-locations", "none", "-I", src} + ts.sources +
                                  QStringList{"-ts", fresh});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    for (const Message& m : ReadTs(fresh))
      EXPECT_TRUE(m.finished) << ts.file << ": "
                              << (m.type == "unfinished" ? "not translated yet (scripts/translations, then translate)"
                                                         : "no longer in the sources (scripts/translations drops it)")
                              << ": " << m.context.toStdString() << ": " << m.source.toStdString();
  }
}

}  // namespace
