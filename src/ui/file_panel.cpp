#include "ui/file_panel.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdlib>

#include "core/machine.h"
#include "hw/memory.h"
#include "media/cartridge.h"
#include "media/cas.h"
#include "media/media_files.h"
#include "media/snapshot.h"

namespace {

struct Mode {
  const char* pattern;
  bool save;
};
// One row per command, in FilePanel::Command's order.
constexpr Mode kModes[] = {{"*.cas", false}, {"*.cas", true}, {"*.tvs", false}, {"*.tvs", true}, {"*.crt", false}};

const QColor kOpenColour = QColor(0, 255, 0), kSaveColour = QColor(255, 0, 0);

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

  connect(file1_, &QListWidget::itemClicked, this, &FilePanel::Pick);
  connect(file1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Pick(item);
    Perform();
  });
  connect(command2_, &QPushButton::clicked, this, &FilePanel::Perform);
  resize(330, 340);
  hide();
}

void FilePanel::Open(Command command) {
  const Mode& mode = kModes[static_cast<int>(command)];
  text5_->setText(mode.pattern);
  Refresh();
  text3_->setEnabled(mode.save);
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
  if (item) text3_->setText(item->text().chopped(std::min<qsizetype>(4, item->text().size())));
}

void FilePanel::Perform() {
  const QString pattern = text5_->text();
  const std::string extension = pattern.mid(1).toStdString();  // ".cas", ".tvs"
  hide();
  if (title() == "Open") {
    const QListWidgetItem* item = file1_->currentItem();
    const std::string name = item ? item->text().toStdString() : std::string();
    if (pattern == "*.crt") {
      LoadCRT(m_, name);  // no entry: the reset runs without a cartridge
    } else if (pattern == "*.tvs") {
      // No entry: no file to open, which fails the magic test like any other.
      if (name.empty()) LoadSnapShot(m_, {});
      else LoadSnapshotFile(m_, name);
    } else if (pattern == "*.cas" && !name.empty()) {  // nothing chosen: nothing to load
      if (LoadCasFile(m_, name) == MediaResult::Done && casLoaded) casLoaded();
    }
  } else {
    const std::string file = text3_->text().toStdString() + extension;
    if (pattern == "*.cas") {
      const int start = ClampCasAddress(Typed(text6_)), end = ClampCasAddress(Typed(text7_));
      text6_->setText(QString::number(start));
      text7_->setText(QString::number(end));
      SaveCasFile(m_, file, start, end);
    } else if (pattern == "*.tvs") {
      SaveSnapshotFile(m_, file);
    }
  }
  Finish();
}

void FilePanel::mousePressEvent(QMouseEvent* e) {
  e->accept();
  hide();
  Finish();
}

void FilePanel::Finish() {
  if (done) done();
}
