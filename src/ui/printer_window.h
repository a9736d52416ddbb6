#pragma once
// The window "Printer": everything the machine prints since the last
// "Clear", translated so that its accented letters and line-drawing
// characters read right, with "Print" to the PC's default printer and
// "Save…" to a UTF-8 text file. Closing it destroys it with its text; the
// next printed character makes a new one, empty and hidden.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;
struct Machine;

class PrinterWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PrinterWindow(Machine& m, QWidget* parent = nullptr);

  // One character the machine printed (code 0..255).
  void Senddata(uint8_t k);
  void Print();
  void Clear();
  void Save();

  QString Text() const;
  QPlainTextEdit* textArea() const { return text_; }

  // How Print reaches a printer (the default printer unless replaced):
  // returns empty on success, else the reason.
  std::function<std::string(const std::string& utf8Text, const std::string& family, int pointSize)> print;
  // Asks for the file "Save…" writes; empty cancels.
  std::function<QString()> chooseSaveFile;

 private:
  Machine& m_;
  QPlainTextEdit* text_;
  bool lastWasCR_ = false;
};
