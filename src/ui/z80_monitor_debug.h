#pragma once
// The Z80 monitor's debugging row: "Step over", "Step out", "Run to cursor",
// the "Go to" and "Poke" boxes and the line that says why the last run
// stopped. It steps the machine through the debugger itself and asks the
// monitor, through the functions the monitor sets, for the listing's cursor
// and to show what changed.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Debugger;
class QLabel;
class QLineEdit;
class Symbols;
struct Machine;

// An address typed in a box: a symbol, or hexadecimal with or without its
// mark ("8000h", "0x8000", "$8000", "8000").
std::optional<int> BoxAddress(const QString& text, const Symbols& symbols);

class DebugRow : public QWidget {
 public:
  DebugRow(Machine& m, Debugger& d, QWidget* parent);

  void StepOver();
  void StepOut();
  // To the listing line last clicked; nothing when none is.
  void RunToCursor();
  // "Go to": the listing from an address or a symbol, the memory dump at its
  // row; an empty box gives the listing back to PC. False: no address.
  bool GoTo(const QString& where);
  // "Poke": "ADDR: bytes" in hexadecimal, written through the memory map.
  bool Poke(const QString& text);
  // The line that says why the last run stopped.
  void ShowStop(const QString& why);

  // Set by the monitor. The clicked listing line's address, taken (the next
  // call gives -1), or -1 when none is.
  std::function<int()> takeCursor;
  // A step or run starts (the listing follows PC again) and ends.
  std::function<void()> beforeRun, afterRun;
  // The listing from `address` (-1: from PC) and the dump at its row.
  std::function<void(int address)> showAt;
  // Memory was written.
  std::function<void()> changed;

 private:
  Machine& m_;
  Debugger& d_;
  QLineEdit *goTo_ = nullptr, *poke_ = nullptr;
  QLabel* stopReason_ = nullptr;
};
