#pragma once
// The window "Assembler": a source editor whose text the line assembler
// writes into the machine's memory between two instructions, with the
// source files of the current folder, Save, Ucase, Clear and its help
// text. Beside the source it lists the bytes each line produced, and it
// offers the labels it defined to the debugger. Closing the window
// destroys it with its text.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Assembler;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct Machine;

// The help text, lines ended by CR LF (the last one too).
extern const char kAssemblerHelp[];

class AssemblerWindow : public QWidget {
  Q_OBJECT
 public:
  AssemblerWindow(Machine& m, std::function<void()> redrawMonitor, QWidget* parent = nullptr);
  ~AssemblerWindow() override;

  void Assemble();
  void Save();
  void Ucase();
  void Clear();
  void ToggleHelp();
  // The file list's click and double click.
  void PickFile(const QString& name);
  void LoadFile(const QString& name);
  void RefreshFileList();

  QPlainTextEdit* editor() const { return editor_; }
  QLineEdit* nameBox() const { return name_; }
  QLineEdit* progressField() const { return progress_; }
  QLineEdit* endField() const { return end_; }
  QListWidget* fileList() const { return files_; }
  QPlainTextEdit* helpText() const { return help_; }
  // "8000  3E 05" for each source line that produced bytes, empty lines for the rest.
  QPlainTextEdit* bytesListing() const { return bytes_; }
  const Assembler& assembler() const { return *assembler_; }

  // After a complete assembly: the label list ("2713  EE:" entries), for the debugger's symbols.
  std::function<void(const std::vector<std::string>&)> labelsMade;

 private:
  void SelectLine(int line);
  void ShowBytes(const std::vector<std::string>& lines, const std::vector<int>& starts, int end);

  Machine& m_;
  std::function<void()> redrawMonitor_;
  std::unique_ptr<Assembler> assembler_;
  QPlainTextEdit *editor_, *help_, *bytes_;
  QLineEdit *name_, *progress_, *end_, *elapsed_;
  QListWidget* files_;
};
