/*
 * Edits Z80 source and assembles it straight into the machine's memory. Assemble hands the
 * editor's lines to the assembler, whose callback notes where lines of the second pass start; from
 * those locations ShowBytes cuts the memory into one listing row per source line. A failure marks
 * the line and leaves the earlier end address and listing standing, while success passes the
 * labels on through labelsMade and then redraws the monitor. LoadFile strips carriage returns and
 * Save puts them back, so the editor holds bare line feeds.
 */
#include "ui/assembler_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/host.h"
#include "core/machine.h"
#include "debug/assembler.h"
#include "debug/disasm.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "session/user_files.h"

// UTF-8 text, which the constructor decodes with fromUtf8. A const at namespace scope gets
// external linkage here through the header's extern declaration.
const char kAssemblerHelp[] =
    "Z80 Assembler parancsok:\r\n"
    "\r\n"
    "ORG n\r\n"
    "Címke:\r\n"
    "\r\n"
    "cim:\r\n"
    "JP @cim\r\n"
    "\r\n"
    "*INT\r\n"
    "*NMI\r\n"
    "*RESET\r\n"
    "*BREAK\r\n"
    "\r\n"
    "\r\n"
    "Egyenlőre csak decimális számokat fogad el \r\n"
    "paraméterként.\r\n"
    "\r\n"
    "példa:\r\n"
    "\r\n"
    "org 10000\r\n"
    "*break\r\n"
    "di\r\n"
    "ee:\r\n"
    "ld a,r\r\n"
    "out (0),a\r\n"
    "jr @ee\r\n";

namespace {

// The editor's lines as the assembler reads them: one byte per character.
std::vector<std::string> SourceLines(const QString& text) {
  // An empty text still gives one empty line, and a trailing line feed gives a final empty one, so
  // indexes here match the editor's block numbers. SelectLine relies on that.
  std::vector<std::string> lines;
  for (const QString& line : text.split('\n')) lines.push_back(line.toLatin1().toStdString());
  return lines;
}

QPushButton* Button(const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(caption);
  return b;
}

}  // namespace

AssemblerWindow::AssemblerWindow(Machine& m, std::function<void()> redrawMonitor, QWidget* parent)
    : QWidget(parent), m_(m), redrawMonitor_(std::move(redrawMonitor)), assembler_(std::make_unique<Assembler>(m)) {
  setWindowTitle("Assembler");
  setObjectName("Assembler");
  setAttribute(Qt::WA_DeleteOnClose);

  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  menus->addMenu("File");
  menus->addAction("Help", this, &AssemblerWindow::ToggleHelp);
  layout->setMenuBar(menus);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName("editor");
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font = editor_->font();
  font.setPointSizeF(9.75);
  font.setBold(true);
  editor_->setFont(font);
  // The failing line stays marked while the focus is elsewhere.
  QPalette palette = editor_->palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  editor_->setPalette(palette);
  help_ = new QPlainTextEdit(QString::fromUtf8(kAssemblerHelp).remove('\r'), this);
  help_->setObjectName("help");
  help_->setReadOnly(true);
  help_->hide();
  bytes_ = new QPlainTextEdit(this);
  bytes_->setObjectName("bytes");
  bytes_->setReadOnly(true);
  bytes_->setLineWrapMode(QPlainTextEdit::NoWrap);
  bytes_->setFont(font);
  bytes_->setFixedWidth(190);
  // The bytes stay beside their lines.
  connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, bytes_->verticalScrollBar(), &QScrollBar::setValue);
  grid->addWidget(editor_, 0, 0, 6, 1);
  grid->addWidget(help_, 0, 0, 6, 1);
  grid->addWidget(bytes_, 0, 1, 6, 1);

  auto* assemble = Button("Assemble", this);
  auto* clear = Button("Clear", this);
  auto* save = Button("Save", this);
  auto* ucase = Button("Ucase", this);
  name_ = new QLineEdit("temp.asm", this);
  name_->setObjectName("name");
  files_ = new QListWidget(this);
  files_->setObjectName("files");
  progress_ = new QLineEdit("0", this);
  progress_->setObjectName("progress");
  progress_->setReadOnly(true);
  end_ = new QLineEdit("0", this);
  end_->setObjectName("end");
  end_->setReadOnly(true);
  // The last assembly's duration is kept, not shown.
  elapsed_ = new QLineEdit("0", this);
  elapsed_->setObjectName("elapsed");
  elapsed_->hide();
  int row = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{assemble, clear, save, ucase}) grid->addWidget(w, row++, 2);
  grid->addWidget(name_, row++, 2);
  grid->addWidget(files_, row, 2);
  grid->setRowStretch(row, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(tr("Pass 2 at (characters left)"), this), 0, 0);
  fields->addWidget(progress_, 0, 1);
  fields->addWidget(new QLabel(tr("End address (decimal)"), this), 0, 2);
  fields->addWidget(end_, 0, 3);
  layout->addLayout(fields);

  connect(assemble, &QPushButton::clicked, this, &AssemblerWindow::Assemble);
  connect(clear, &QPushButton::clicked, this, &AssemblerWindow::Clear);
  connect(save, &QPushButton::clicked, this, &AssemblerWindow::Save);
  connect(ucase, &QPushButton::clicked, this, &AssemblerWindow::Ucase);
  connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { PickFile(i->text()); });
  connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { LoadFile(i->text()); });
  RefreshFileList();
  resize(640, 480);
}

// Defined here because unique_ptr needs the complete Assembler type to delete it, and the header
// just forward-declares it.
AssemblerWindow::~AssemblerWindow() = default;

void AssemblerWindow::Assemble() {
  // The source is what gets assembled: the help makes way for it.
  help_->hide();
  QElapsedTimer clock;
  clock.start();
  const QString text = editor_->toPlainText();
  const std::vector<std::string> lines = SourceLines(text);
  // Positions as in the CR LF text: each line end counts two characters.
  const qsizetype total = text.size() + text.count('\n');
  // For the two lines "di" and "ei" the total is 5 + 1 = 6 and the starts are 1 and 5, so the
  // progress field shows 5, then 1.
  std::vector<qsizetype> starts;
  qsizetype at = 1;
  for (const std::string& l : lines) {
    starts.push_back(at);
    at += static_cast<qsizetype>(l.size()) + 2;
  }
  std::vector<int> locations(lines.size(), 0);  // the location counter before each line of pass 2
  // The callback's line number indexes starts and locations directly, so it counts from zero. A
  // line it is not called for keeps location 0.
  const Assembler::Result r = assembler_->Assemble(lines, [&](int line) {
    progress_->setText(QString::number(total - starts[line]));
    locations[line] = assembler_->location();
  });
  // The message box is for a first-pass failure; another failure shows by the marked line alone.
  if (!r.ok) {
    SelectLine(r.failedLine);
    if (r.pass1Failed) m_.host->Message("Precomp error", "", Icon::None);
    return;
  }
  end_->setText(QString::number(r.end));
  elapsed_->setText(QString::number(clock.elapsed()));
  ShowBytes(lines, locations, r.end);
  if (labelsMade) labelsMade(assembler_->labels());
  if (redrawMonitor_) redrawMonitor_();
}

// Line i made the bytes from its location to the next line's (an ORG moves
// the counter without making any), read back through the assembler's paging.
void AssemblerWindow::ShowBytes(const std::vector<std::string>& lines, const std::vector<int>& starts, int end) {
  // Reading goes through the machine's current paging, so port 2 is changed for the loop and put
  // back from this copy afterwards; leaving the loop early would leave the machine with the wrong
  // pages.
  const uint8_t paging = m_.ports[2];
  SetPortElement(m_, 2, 0x70);
  QStringList out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int from = starts[i], to = i + 1 < lines.size() ? starts[i + 1] : end;
    // With the counter at 8000, ORG 10000 would otherwise look like a line of 2000 bytes.
    const bool origin = Strim(lines[i]).rfind("ORG ", 0) == 0;
    QString line;
    if (!origin && to > from) {
      // Ten bytes from 8000h show as the address, the first eight bytes and " ...". Masking with
      // FFFFh wraps addresses past the top of the 64K space back to 0.
      line = QString::fromStdString(Hex4(from & 0xFFFF)) + " ";
      for (int a = from; a < to && a < from + 8; ++a) line += " " + QString::fromStdString(Hex2(MemInspect(m_, a & 0xFFFF)));
      if (to - from > 8) line += " ...";
    }
    // Lines without bytes add an empty row, which keeps later rows level with their source.
    out << line;
  }
  SetPortElement(m_, 2, paging);
  bytes_->setPlainText(out.join('\n'));
  // Replacing the text sends the listing back to its top, so the editor's position is copied
  // again.
  bytes_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->value());
}

void AssemblerWindow::SelectLine(int line) {
  const QTextBlock block = editor_->document()->findBlockByNumber(line);
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
  editor_->setFocus();
}

void AssemblerWindow::Save() {
  const QString name = name_->text();
  const QByteArray bytes = editor_->toPlainText().replace('\n', "\r\n").toLatin1();
  const std::string error =
      WriteAsmSource(MachinePath(m_, name.toStdString()), std::string(bytes.constData(), bytes.size()));
  if (!error.empty())
    m_.host->Message(tr("cannot write %1: %2").arg(name, QString::fromStdString(error)).toStdString(), "",
                     Icon::Warning);
  RefreshFileList();
}

// Uppercases comments and strings as well as code. Setting the text anew also clears the undo
// history.
void AssemblerWindow::Ucase() { editor_->setPlainText(editor_->toPlainText().toUpper()); }
void AssemblerWindow::Clear() { editor_->clear(); }
void AssemblerWindow::ToggleHelp() {
  // isHidden tells whether the help itself was hidden, even when the window is not on screen,
  // where isVisible would be false either way. The help shares the editor's grid cells, so raise
  // lifts it on top.
  help_->setVisible(help_->isHidden());
  if (help_->isVisible()) help_->raise();
}

void AssemblerWindow::PickFile(const QString& name) { name_->setText(name); }

void AssemblerWindow::LoadFile(const QString& name) {
  std::string bytes;
  const std::string error = ReadAsmSource(MachinePath(m_, name.toStdString()), bytes);
  if (!error.empty()) {
    m_.host->Message(tr("cannot read %1: %2").arg(name, QString::fromStdString(error)).toStdString(), "",
                     Icon::Warning);
    return;
  }
  QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  editor_->setPlainText(text.remove('\r'));
  name_->setText(name);
}

void AssemblerWindow::RefreshFileList() {
  files_->clear();
  // An empty folder setting means the process's current directory. The filter also accepts .ASM,
  // since QDir matches names without regard to case by default.
  const QDir dir(QString::fromStdString(m_.dir.empty() ? "." : m_.dir));
  files_->addItems(dir.entryList({"*.asm"}, QDir::Files, QDir::Name));
}
