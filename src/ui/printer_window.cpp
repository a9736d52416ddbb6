/*
 * Collects printed characters in a text box and hands its plain text to a printer or a file.
 * Senddata() appends one character at a time and remembers only whether the last one was a CR;
 * Print() and Save() both start from Text() and report a non-empty error string through the host's
 * message. Printing and choosing the file are function members filled in by the constructor, so a
 * caller can replace them afterwards.
 */
#include "ui/printer_window.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "core/host.h"
#include "core/machine.h"
#include "platform/text_printer.h"
#include "serial/printer.h"
#include "session/user_files.h"
#include "ui/terminal_font.h"

namespace {
constexpr int kWidth = 560, kHeight = 420;
constexpr int kPrintPoints = 9;
}  // namespace

PrinterWindow::PrinterWindow(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
  setWindowTitle("Printer");
  // QtHost holds this window through a QPointer, which turns null by itself once closing has
  // deleted it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("text");
  text_->setGeometry(4, 4, kWidth - 8, kHeight - 40);
  text_->setFont(TerminalFont(kPrintPoints, true));
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);

  struct Button {
    const char* caption;
    void (PrinterWindow::*handler)();
  };
  constexpr Button kButtons[] = {{"Print", &PrinterWindow::Print}, {"Clear", &PrinterWindow::Clear},
                                 {"Save…", &PrinterWindow::Save}};
  // Buttons are 90 wide in steps of 96, so they start at 4, 100 and 196.
  int x = 4;
  for (const Button& b : kButtons) {
    // "Save…" is ours beside the machine's "Print" and "Clear": it speaks the user's language.
    const QString caption = QString::fromUtf8(b.caption);
    auto* p = new QPushButton(caption == "Save…" ? tr("Save…") : caption, this);
    // The object name keeps the untranslated caption, so finding a button by name does not depend
    // on the language.
    p->setObjectName(QString::fromUtf8(b.caption));
    p->setGeometry(x, kHeight - 32, 90, 26);
    connect(p, &QPushButton::clicked, this, b.handler);
    x += 96;
  }

  print = [](const std::string& text, const std::string& family, int points) { return PrintText(text, family, points); };
  chooseSaveFile = [this] {
    return QFileDialog::getSaveFileName(this, tr("Save the printout"), "printer.txt",
                                        tr("Text files (*.txt);;All files (*)"));
  };
}

// CR LF, CR and LF each end one line, so the machine's CR LF is one break.
void PrinterWindow::Senddata(uint8_t k) {
  // textCursor() returns a copy; moving it to the end keeps a click elsewhere in the text from
  // diverting the output.
  QTextCursor c = text_->textCursor();
  c.movePosition(QTextCursor::End);
  const bool cr = k == 13;
  // Bytes 13, 10, 10 give two breaks: the CR makes one, the first LF is swallowed and clears the
  // flag, the second LF makes another.
  if (cr || (k == 10 && !lastWasCR_))
    c.insertBlock();
  else if (k != 10)
    c.insertText(QString(QChar(static_cast<char16_t>(PrinterChar(k)))));
  lastWasCR_ = cr;
  text_->setTextCursor(c);
}

QString PrinterWindow::Text() const { return text_->toPlainText(); }

void PrinterWindow::Print() {
  const std::string e = print(Text().toStdString(), "terminal", kPrintPoints);
  if (!e.empty()) m_.host->Message(tr("Cannot print: %1").arg(QString::fromStdString(e)).toStdString(), "Printer", Icon::Warning);
}

void PrinterWindow::Clear() {
  text_->clear();
  // Without this, an LF arriving first after the clear would be swallowed if the last character
  // before it was a CR.
  lastWasCR_ = false;
}

void PrinterWindow::Save() {
  const QString file = chooseSaveFile();
  if (file.isEmpty()) return;
  const std::string e = WritePrintout(file.toStdString(), Text().toStdString());
  if (!e.empty())
    m_.host->Message(tr("cannot write %1: %2").arg(file, QString::fromStdString(e)).toStdString(), "Printer",
                     Icon::Warning);
}
