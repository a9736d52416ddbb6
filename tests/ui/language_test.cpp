// The programs in Hungarian: chosen by the locale or the "language" setting
// (kept in $XDG_CONFIG_HOME), with the machine's own captions unchanged in
// both languages; and the translations complete and current.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTranslator>
#include <QXmlStreamReader>

#include "platform/serial_device.h"
#include "platform/translation.h"
#include "support/temp_dir.h"
#include "ui/breakpoints_window.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/hw_monitor.h"
#include "ui/joystick_dialog.h"
#include "ui/keyboard_dialog.h"
#include "ui/keyboard_window.h"
#include "ui/main_window_fixture.h"
#include "ui/remote_dialog.h"
#include "ui/saa_panel.h"
#include "ui/status_bar.h"
#include "ui/tape_window.h"
#include "ui/uart_window.h"
#include "ui/z80_monitor.h"

namespace {

QString ProgramPath(const char* name) { return QFileInfo(TVCRUN_PATH).dir().filePath(name); }

struct HelpRun {
  int status = -1;
  QString out;
};

// `program --help` with the given locale variables and, when not empty, the
// setting in a fresh $XDG_CONFIG_HOME.
HelpRun Help(const char* program, const QString& lang, const QString& language, const QString& setting) {
  TempDir config;
  if (!setting.isEmpty()) {
    QDir().mkpath(config.filePath("kavrilon2"));
    QFile conf(config.filePath("kavrilon2/kavrilon2.conf"));
    conf.open(QIODevice::WriteOnly);
    conf.write("[General]\nlanguage=" + setting.toUtf8() + "\n");
  }
  QProcessEnvironment env;
  env.insert("PATH", qEnvironmentVariable("PATH"));
  env.insert("HOME", config.qPath());
  env.insert("XDG_CONFIG_HOME", config.qPath());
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
    QAction* a = window->menuItem(i.path);
    ASSERT_NE(a, nullptr) << i.path;
    EXPECT_EQ(a->text().toStdString(), i.caption) << i.path;
  }
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->text();
  EXPECT_TRUE(menus.contains("&File")) << menus.join(' ').toStdString();
  EXPECT_TRUE(menus.contains("S&zerkesztés")) << menus.join(' ').toStdString();
  EXPECT_EQ(window->windowTitle(), "KAVRILON");
}

// Every text a user reads in the window and its tools, in the order they
// were met: titles, menu items, labels, buttons, frames, table headers,
// choices, tool tips and place-holders (not what the user typed or the
// machine wrote: those are the same in every language).
class Texts {
 public:
  void Walk(const QString& where, QWidget* root) {
    Add(where + " title", root->windowTitle());
    Widget(where, root);
    for (QWidget* w : root->findChildren<QWidget*>()) Widget(where, w);
  }
  void Add(const QString& where, const QString& text) {
    if (!text.trimmed().isEmpty()) texts.push_back({where, text});
  }
  std::vector<std::pair<QString, QString>> texts;

 private:
  void Widget(const QString& where, QWidget* w) {
    const QString at = where + "/" + (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
    Add(at + " tip", w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) Add(at, l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(at, b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) Add(at, g->title());
    if (auto* d = qobject_cast<QDockWidget*>(w)) Add(at + " title", d->windowTitle());
    if (auto* e = qobject_cast<QLineEdit*>(w)) Add(at + " hint", e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) Add(at + " choice", c->itemText(i));
    if (auto* t = qobject_cast<QTableWidget*>(w))
      for (int i = 0; i < t->columnCount(); ++i)
        if (t->horizontalHeaderItem(i)) Add(at + " heading", t->horizontalHeaderItem(i)->text());
    if (auto* m = qobject_cast<QMenu*>(w)) Add(at + " menu", m->title());
    for (QAction* a : w->actions()) {
      Add(at + " item", a->text());
      Add(at + " item tip", a->toolTip());
    }
  }
};

// The machine's own captions and titles, kept as the machine names them in
// every language, by the window they are in. Texts with no word of small
// letters (ACTIVE, SAA1099, IFF1) are names in every language and need no
// place here.
const QHash<QString, QSet<QString>> kMachinesOwn = {
    {"main window",
     {"&File", "Load cas", "Save cas", "Load Snap", "Save Snap", "Load CRT", "Unload", "Reset", "Reset2", "&Options",
      "Screen BW", "Screen noise", "Sound", "Sound SAA1099", "Floppy", "Basic 2.2", "&Speed", "Pause", "Slow", "Normal",
      "Fast", "&View", "TVC monitor", "Z80 monitor", "Assembler", "Debugger", "Printer", "Serial", "Tape", "Help",
      "File", "Options", "Speed", "View", "Videoton TV Computer emulator", "Assemble", "Clear", "Save", "Ucase",
      "Print", "Open", "location"}},
    {"file panel", {"Open", "Save", "location"}},
    {"TVC monitor",
     {"HW Monitor", "Memory Bank", "Slot ID", "Serial", "Disk info", "char\\col-1", "char\\col*", "H sync-1",
      "HV width", "rows\\screen", "additional", "row\\screen*", "V sync-1", "interlace", "row\\chrow", "Cursor IT",
      "H memory", "L memory", "H cursor", "L cursor", "H pen", "L pen", "Palette", "Mode", "Border", "Track", "Sector",
      "Status", "HWStat", "Command", "Parameterf", "Data", "Creator", "Sector Size", "TotalSector", "Media",
      "SecPerTrack", "Heads", "Sound IT", "Pitch", "Volume", " Out Enable", " Counter", "baud", "data bit",
      "parity check", "odd/even", "stop bit", "Int enable", "Int enabled", "Record", "Clear"}},
    {"Z80 monitor",
     {"16-bit registers", "Special registers", "Interrupt Control", "Next", "Last", "Clock cycles counter",
      "Instructions counter", "Run", "Stop", "Step", "Load Bin", "Mhz", "Screen", "Border", "Debug", "Address",
      "Instcount"}},
    {"serial", {"Buffer out:", "Buffer in: ", "Clear", "Send", "PTZ PelcoP Address 1", "bal", "jobb", "fel"}},
    {"SAA1099",
     {"Manual setup", "Octave", "Freq", "Enable Freq", "Enable Noise", "Enable envelope", "External clock", "3 Bit",
      "Inverse R", "Type:", "All out enable", "Record", "FREQ 0 Registers", "FREQ 1 Registers", "FREQ 2 Registers",
      "FREQ 3 Registers", "FREQ 4 Registers", "FREQ 5 Registers", "Mixer 0", "Mixer 1", "Mixer 2", "Mixer 3",
      "Mixer 4", "Mixer 5", "Noise 0", "Noise 1", "Envelope 0", "Envelope 1", "Reset"}},
    // Anywhere: the languages, each by its own name, and a protocol's.
    {"", {"English", "Magyar", "DZRP (DeZog)"}},
};

bool MachinesOwn(const QString& where, const QString& text) {
  for (auto [window, texts] : kMachinesOwn.asKeyValueRange())
    if (where.startsWith(window) && texts.contains(text)) return true;
  return false;
}

using TextsAt = QMap<QString, QStringList>;

TextsAt WindowTexts(MainWindow& w, Machine& m) {
  Texts t;
  // The windows the menus open, made as their items make them.
  for (const char* opens : {"Options/Keyboard…", "Options/Joystick…", "View/Keyboard", "Options/Remote debugging…",
                            "View/Assembler", "Help"})
    w.menuItem(opens)->trigger();
  for (FilePanel::Command c : {FilePanel::Command::LoadCas, FilePanel::Command::SaveCas, FilePanel::Command::LoadSnap,
                               FilePanel::Command::SaveSnap, FilePanel::Command::LoadCrt,
                               FilePanel::Command::LoadState, FilePanel::Command::SaveState}) {
    w.filePanel()->Open(c);
    t.Walk("file panel " + QString::number(static_cast<int>(c)), w.filePanel());
  }
  w.filePanel()->hide();
  // The tools the program makes at its start.
  HwMonitor hw(m);
  SerialDevice serial;
  UartWindow uart(m, serial, "COM1:", "/dev/null");
  Z80Monitor z80(m);
  BreakpointsWindow breakpoints(z80.debugger());
  TapeWindow tape(m);
  SaaPanel saa(m);
  for (auto [name, tool] : {std::pair<const char*, QWidget*>{"TVC monitor", &hw}, {"serial", &uart},
                            {"Z80 monitor", &z80}, {"breakpoints", &breakpoints}, {"tape", &tape}, {"SAA1099", &saa}})
    t.Walk(name, tool);
  // The status bar with every field filled.
  w.status()->SetSerial("COM1:", false);
  w.status()->ShowRecording("x");
  w.status()->Refresh();
  t.Walk("main window", &w);
  // The windows the menus opened, by the main window's own handles.
  for (auto [name, made] : {std::pair<const char*, QWidget*>{"KeyboardDialog", w.keyboardDialog()},
                            {"JoystickDialog", w.joystickDialog()}, {"KeyboardWindow", w.keyboardWindow()},
                            {"RemoteDialog", w.remoteDialog()}})
    if (made) t.Walk(name, made);
  TextsAt at;
  for (const auto& [where, text] : t.texts) at[where] << text;
  return at;
}

// The translators the application has, taken out while `run` runs.
template <typename Run>
auto InEnglish(Run run) {
  const QList<QTranslator*> installed = QCoreApplication::instance()->findChildren<QTranslator*>();
  for (QTranslator* t : installed) QCoreApplication::removeTranslator(t);
  auto result = run();
  for (QTranslator* t : installed) QCoreApplication::installTranslator(t);
  return result;
}

// A word of the text in small letters: what a name or a register never has
// (nor an address, like the help panel's contact).
bool HasWords(const QString& text) {
  static const QRegularExpression word("\\b[A-Za-z]*[a-z][A-Za-z]*\\b"), address("\\S+@\\S+");
  for (const auto& m : word.globalMatch(QString(text).remove(address)))
    if (m.capturedLength() >= 3) return true;
  return false;
}

class WindowInBothLanguages : public MainWindowFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(hungarian.load(":/i18n/kavrilon2_hu.qm")); }
  void Remake() {
    window = std::make_unique<MainWindow>(m);
    window->endProgram = [this](int status) { ended.push_back(status); };
    window->show();
  }
  QTranslator hungarian;
};

// The same windows made in English and in Hungarian: a text of ours that
// reads the same in both is one that was left out of the translation.
TEST_F(WindowInBothLanguages, EveryTextOfOursIsTranslated) {
  const auto english = InEnglish([this] {
    Remake();
    return WindowTexts(*window, m);
  });
  QCoreApplication::installTranslator(&hungarian);
  Remake();
  const auto magyar = WindowTexts(*window, m);
  QCoreApplication::removeTranslator(&hungarian);
  // Both passes show the same places, but for a field the clock fills (the
  // speed, measured once 50 ms have passed), which one of them may lack.
  for (const char* place : {"main window/QMenu item", "KeyboardDialog title", "JoystickDialog/QPushButton",
                            "TVC monitor title", "Z80 monitor/Step back", "file panel 1/caption"})
    ASSERT_TRUE(english.contains(place) && magyar.contains(place)) << place;
  for (auto [where, texts] : english.asKeyValueRange())
    for (qsizetype i = 0; i < texts.size() && i < magyar[where].size(); ++i)
      if (texts[i] == magyar[where][i] && HasWords(texts[i]))
        EXPECT_TRUE(MachinesOwn(where, texts[i])) << where.toStdString() << ": \"" << texts[i].toStdString()
                                                     << "\" reads the same in Hungarian";
}

// The help panel's documentation in Hungarian: each part of it (a heading
// and what follows, up to the next) is the English part's translation, and
// what the machine names keeps its name.
TEST_F(WindowInBothLanguages, HelpInHungarian) {
  const auto parts = [] { return HelpPanel().text()->toPlainText().split("\n\n"); };
  const QStringList english = InEnglish(parts);
  QCoreApplication::installTranslator(&hungarian);
  const QStringList magyar = parts();
  QCoreApplication::removeTranslator(&hungarian);
  ASSERT_EQ(english.size(), magyar.size());
  for (qsizetype i = 0; i < english.size(); ++i)
    if (HasWords(english[i]) && english[i] != "KAVRILON - Videoton TV Computer emulator")
      EXPECT_NE(english[i], magyar[i]) << english[i].toStdString();
  const QString all = magyar.join("\n\n");
  for (const char* kept : {"Load CRT", "Screen BW", "Sound SAA1099", "Speed     Normal", "TVC monitor"})
    EXPECT_TRUE(all.contains(kept)) << kept;
  for (const char* ours : {"ELSŐ LÉPÉSEK", "Képernyőkép", "Teljes képernyő (F11)", "Nyomjon le egy billentyűt"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(ours))) << ours;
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

    TempDir work;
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
