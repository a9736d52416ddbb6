#pragma once
// The window "Breakpoints": the debugger's list of breakpoints and
// watchpoints with their hit counts, a form to add or change one (kind,
// address or range, condition, hit count, action), enable boxes, Delete,
// the symbol file, and the lines of the "log and go on" action. The list
// and the symbol file are kept in the settings (a trace of executed
// instructions to a file starts and ends here too) with the machine set-up and
// come back at the next start.

#include <QWidget>
#include <functional>

class Debugger;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
struct BreakRule;

class BreakpointsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit BreakpointsWindow(Debugger& d, QWidget* parent = nullptr);

  // The form's breakpoint added, or put in place of the selected one; false
  // (and the reason in the message line) when the debugger refuses it.
  bool AddFromForm();
  bool ChangeFromForm();
  void DeleteSelected();
  void ResetHits();
  // Reads a symbol file (and keeps its name for the next start).
  bool LoadSymbols(const QString& file);
  // The trace row: starts a trace of the range typed ("8000h-80FFh", empty:
  // everywhere), or ends it and writes it to the file named.
  bool StartTrace();
  bool StopTrace();
  // The list again from the debugger (hit counts included).
  void Refresh();
  // The list as saved, and back (called at construction).
  void Save() const;
  void Restore();

  QTableWidget* list() const { return list_; }
  QString shownMessage() const;
  // How "Browse…" asks for a symbol file (a dialog by default; tests replace it).
  std::function<QString()> chooseFile;
  // How the trace row's "Browse…" asks for the file to write, starting from
  // the name in the row (a save dialog by default; tests replace it).
  std::function<QString(const QString& current)> chooseTraceFile;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  BreakRule FormSpec() const;
  void ShowInForm(int row);
  void Say(const QString& text);
  int SelectedId() const;

  Debugger& d_;
  QTableWidget* list_;
  QComboBox *kind_, *action_;
  QCheckBox* physical_;
  QLineEdit *where_, *condition_, *symbolFile_, *traceFile_, *traceRange_;
  QPushButton* trace_;
  QSpinBox* hits_;
  QLabel* message_;
  QPlainTextEdit* log_;
  QTimer* refresh_;
  bool filling_ = false;  // the table is being filled: its item changes are not the user's
};
