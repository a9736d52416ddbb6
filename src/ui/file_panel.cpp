/*
 * Loads and saves the machine's media and state files from one frame that is set up afresh for
 * each command. Open stores the command, sets the title and the file pattern and fills the list;
 * later steps read all of these back. Perform and Browse each settle on a name, hide the panel,
 * hand the name to Apply and end with Finish. Apply picks the loader or saver from title and
 * pattern, and Told reports a success. State files are handled in a callback at a frame boundary,
 * so their report can come after Finish.
 */
#include "ui/file_panel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdlib>

#include "core/machine.h"
#include "hw/memory.h"
#include "media/cartridge.h"
#include "media/cas.h"
#include "session/commands.h"
#include "session/media_files.h"
#include "session/state_file.h"
#include "media/snapshot.h"
#include "platform/files.h"

namespace {

// The pattern filters the list and, read back from the pattern box, selects the branch in Apply.
// It has to start with exactly one "*", because Pick and WithExtension take everything after the
// first character as the extension.
struct Mode {
  const char* pattern;
  bool save;
  const char* caption;  // what the panel is doing, over its controls
  const char* done;     // the notice after it did it
};
// One row per command, in FilePanel::Command's order.
constexpr Mode kModes[] = {
    {"*.cas", false, QT_TRANSLATE_NOOP("FilePanel", "Load cassette file"), QT_TRANSLATE_NOOP("FilePanel", "Loaded %1")},
    {"*.cas", true, QT_TRANSLATE_NOOP("FilePanel", "Save cassette file"), QT_TRANSLATE_NOOP("FilePanel", "Saved %1")},
    {"*.tvs", false, QT_TRANSLATE_NOOP("FilePanel", "Load snapshot"), QT_TRANSLATE_NOOP("FilePanel", "Loaded %1")},
    {"*.tvs", true, QT_TRANSLATE_NOOP("FilePanel", "Save snapshot"), QT_TRANSLATE_NOOP("FilePanel", "Saved %1")},
    {"*.crt", false, QT_TRANSLATE_NOOP("FilePanel", "Load cartridge"), QT_TRANSLATE_NOOP("FilePanel", "Plugged in %1")},
    {"*.kvstate", false, QT_TRANSLATE_NOOP("FilePanel", "Load state"), QT_TRANSLATE_NOOP("FilePanel", "Loaded %1")},
    {"*.kvstate", true, QT_TRANSLATE_NOOP("FilePanel", "Save state"), QT_TRANSLATE_NOOP("FilePanel", "Saved %1")},
};

const QColor kOpenColour = QColor(0, 255, 0), kSaveColour = QColor(255, 0, 0);

// Low byte first, as the Z80 stores words: bytes 34h and 12h give 1234h. The shift binds tighter
// than the |, so no brackets are needed.
int Word(Machine& m, int address) { return MemPeek(m, address) | MemPeek(m, address + 1) << 8; }

// A box's number as typed: its leading number, 0 when there is none.
double Typed(const QLineEdit* box) { return std::strtod(box->text().toStdString().c_str(), nullptr); }

QLineEdit* Box(QWidget* parent, const QString& text, const QRect& at) {
  auto* box = new QLineEdit(text, parent);
  box->setGeometry(at);
  return box;
}

}  // namespace

FilePanel::FilePanel(Machine& m, QWidget* parent) : QGroupBox("Open", parent), m_(m) {
  setObjectName("Frame1");
  setAutoFillBackground(true);
  file1_ = new QListWidget(this);
  file1_->setObjectName("File1");
  file1_->setGeometry(10, 24, 200, 270);
  text3_ = Box(this, "", {10, 302, 200, 24});
  text3_->setObjectName("Text3");
  text5_ = Box(this, "*.*", {220, 24, 100, 24});
  text5_->setObjectName("Text5");
  text5_->setEnabled(false);
  frame4_ = new QGroupBox("location", this);
  frame4_->setObjectName("Frame4");
  frame4_->setGeometry(220, 60, 100, 90);
  // A click in the location frame (or on its disabled start box) is the
  // frame's own, not a click on the panel's frame that cancels.
  frame4_->setAttribute(Qt::WA_NoMousePropagation);
  text6_ = Box(frame4_, "0", {8, 22, 84, 24});
  text6_->setObjectName("Text6");
  text6_->setEnabled(false);
  text7_ = Box(frame4_, "0", {8, 56, 84, 24});
  text7_->setObjectName("Text7");
  text8_ = Box(this, "0", {220, 160, 100, 24});
  text8_->setObjectName("Text8");
  command2_ = new QPushButton("OPEN", this);
  command2_->setObjectName("Command2");
  command2_->setGeometry(220, 296, 100, 32);
  command2_->setAutoFillBackground(true);
  caption_ = new QLabel(this);
  caption_->setObjectName("caption");
  caption_->setGeometry(220, 210, 100, 40);
  caption_->setWordWrap(true);
  auto* infoLabel = new QLabel(tr("BASIC word at 1720h"), this);
  infoLabel->setGeometry(220, 186, 100, 16);
  infoLabel->setBuddy(text8_);
  auto* startLabel = new QLabel(tr("start"), frame4_);
  startLabel->setGeometry(8, 12, 84, 10);
  auto* endLabel = new QLabel(tr("end"), frame4_);
  endLabel->setGeometry(8, 46, 84, 10);
  browse_ = new QPushButton(tr("Browse…"), this);
  browse_->setObjectName("Browse");
  browse_->setGeometry(10, 340, 100, 30);
  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setObjectName("Cancel");
  cancel_->setGeometry(220, 340, 100, 30);
  chooseFile = [this](const QString& caption, const QString& folder, const QString& filter, bool save) {
    return save ? QFileDialog::getSaveFileName(this, caption, folder, filter)
                : QFileDialog::getOpenFileName(this, caption, folder, filter);
  };

  connect(file1_, &QListWidget::itemClicked, this, &FilePanel::Pick);
  // Pick comes first because in Save mode Perform takes its name from the name box: a double click
  // there saves under the clicked entry's name.
  connect(file1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Pick(item);
    Perform();
  });
  connect(command2_, &QPushButton::clicked, this, &FilePanel::Perform);
  connect(browse_, &QPushButton::clicked, this, &FilePanel::Browse);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    hide();
    Finish();
  });
  resize(330, 380);
  hide();
}

void FilePanel::Open(Command command) {
  command_ = command;
  const Mode& mode = kModes[static_cast<int>(command)];
  caption_->setText(tr(mode.caption));
  text5_->setText(mode.pattern);
  // Needs the new pattern in text5_, since Refresh filters by it.
  Refresh();
  text3_->setEnabled(mode.save);
  // Not passed through tr(): Perform and Apply compare the title with "Open", so a translated
  // title would send loads down the save branch.
  const QString caption = mode.save ? "Save" : "Open";
  setTitle(caption);
  command2_->setText(caption);
  QPalette p = command2_->palette();
  p.setColor(QPalette::Button, mode.save ? kSaveColour : kOpenColour);
  command2_->setPalette(p);
  frame4_->setVisible(command == Command::SaveCas);
  if (command == Command::SaveCas) {
    text6_->setText(QString::number(Word(m_, kBasicStart)));
    text7_->setText(QString::number(Word(m_, kBasicEnd)));
    text8_->setText(QString::number(Word(m_, kBasicInfo)));
  }
  show();
  raise();
}

void FilePanel::Refresh() {
  file1_->clear();
  const QDir dir(m_.dir.empty() ? QDir::currentPath() : QString::fromStdString(m_.dir));
  file1_->addItems(dir.entryList({text5_->text()}, QDir::Files, QDir::Name));
}

void FilePanel::Pick(QListWidgetItem* item) {
  const qsizetype extension = text5_->text().size() - 1;  // "*.kvstate": ".kvstate"
  // With "*.cas" the extension is 5 - 1 = 4 characters, so "game.cas" becomes "game". The minimum
  // keeps chopped() within its allowed range for a shorter name.
  if (item) text3_->setText(item->text().chopped(std::min<qsizetype>(extension, item->text().size())));
}

QString FilePanel::caption() const { return caption_->text(); }

// The case-blind test keeps "GAME.CAS" as it is, while "game" becomes "game.cas" and "game.bak"
// becomes "game.bak.cas".
std::string FilePanel::WithExtension(const QString& name) const {
  const QString extension = text5_->text().mid(1);  // ".cas", ".tvs"
  return (name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension).toStdString();
}

void FilePanel::Perform() {
  hide();
  if (title() == "Open") {
    // Loading goes by the list's current entry and ignores the name box; with no current entry the
    // name is empty, and Apply decides per pattern what that means.
    const QListWidgetItem* item = file1_->currentItem();
    Apply(item ? item->text().toStdString() : std::string());
  } else {
    Apply(WithExtension(text3_->text()));
  }
  Finish();
}

void FilePanel::Browse() {
  const Mode& mode = kModes[static_cast<int>(command_)];
  const QString folder = m_.dir.empty() ? QDir::currentPath() : QString::fromStdString(m_.dir);
  const QString filter = QString("%1 (%2);;%3 (*)").arg(tr(mode.caption), mode.pattern, tr("All files"));
  const QString chosen = chooseFile ? chooseFile(tr(mode.caption), folder, filter, mode.save) : QString();
  if (chosen.isEmpty()) return;  // the dialog was cancelled: the panel stays open
  hide();
  // A file to load keeps its name whatever its extension. The pattern still picks the loader, so
  // "tape.bin" chosen under "*.cas" goes to the cassette loader.
  Apply(mode.save ? WithExtension(chosen) : chosen.toStdString());
  Finish();
}

void FilePanel::Apply(const std::string& name) {
  const QString pattern = text5_->text();
  // Hides the callback member of the same name, which Finish calls. It stays false for state
  // files, whose callbacks call Told themselves.
  bool done = false;
  if (title() == "Open") {
    if (pattern == "*.crt") {
      LoadCRT(m_, name);  // no entry: the reset runs without a cartridge
      done = !name.empty() && IsRegularFile(MachinePath(m_, name));
    } else if (pattern == "*.tvs") {
      // No entry: no file to open, which fails the magic test like any other.
      if (name.empty()) LoadSnapShot(m_, {});
      else done = LoadSnapshotFile(m_, name) == MediaResult::Done;
    } else if (pattern == "*.cas" && !name.empty()) {  // nothing chosen: nothing to load
      done = LoadCasFile(m_, name) == MediaResult::Done;
      if (done && casLoaded) casLoaded();
    } else if (pattern == "*.kvstate" && !name.empty()) {
      // A state is taken in whole frames: the load waits for the frame's end.
      AtFrameBoundary(m_, [this, name] {
        // The name is captured by value, as this may run after Apply has returned; the panel
        // itself must still exist then.
        if (LoadStateFile(m_, name) == MediaResult::Done) Told(name);
      });
    }
  } else if (pattern == "*.cas") {
    // A typed "1720h" counts as decimal 1720 and an empty box as 0 before the clamp. The clamped
    // values go back into the boxes to show the range passed to SaveCasFile.
    const int start = ClampCasAddress(Typed(text6_)), end = ClampCasAddress(Typed(text7_));
    text6_->setText(QString::number(start));
    text7_->setText(QString::number(end));
    done = SaveCasFile(m_, name, start, end);
  } else if (pattern == "*.tvs") {
    done = SaveSnapshotFile(m_, name);
  } else if (pattern == "*.kvstate") {
    AtFrameBoundary(m_, [this, name] {
      if (SaveStateFile(m_, name)) Told(name);
    });
  }
  if (done) Told(name);
}

// The path is made absolute, so a bare name in the machine's folder and a browsed file are
// reported alike.
void FilePanel::Told(const std::string& name) {
  const QString path = QFileInfo(QString::fromStdString(MachinePath(m_, name))).absoluteFilePath();
  if (notice) notice(tr(kModes[static_cast<int>(command_)].done).arg(path));
  if (opened) opened(path);
}

void FilePanel::mousePressEvent(QMouseEvent* e) {
  e->accept();
  hide();
  Finish();
}

// Follows cancels and failed loads as well as successes, so done is no sign that a file was
// handled. Calling an empty std::function would throw, hence the test.
void FilePanel::Finish() {
  if (done) done();
}
