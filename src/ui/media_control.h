#pragma once
// The main window's media conveniences: the tape loads at Fast speed while
// its motor runs (Options / "Fast tape loading"), drive A's image can be
// written and saved (Options / "Writable disk", File / "Save disk", "Save
// disk as…"), and a loaded cassette can be started by typing the run
// command (Options / "Run loaded cassette", its text from "Run text…");
// drive A and the tape deck can be emptied (File / "Eject disk", "Eject
// tape"). The status bar shows the fast
// tape and the disk's unsaved writes; the window title never changes (the
// sound player looks for it).

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QMainWindow;
struct Machine;

class MediaControl : public QObject {
  Q_OBJECT

 public:
  MediaControl(Machine& m, QMainWindow* window);

  // Once per frame, at the yield: Fast while the motor runs over samples
  // still to read and "Fast tape loading" is on, the sound muted meanwhile;
  // the status bar and the Save disk mark follow the machine.
  void Frame();
  bool tapeFast() const { return tapeFast_; }
  bool fastTape = true;     // Options / "Fast tape loading"
  bool runLoaded = false;   // Options / "Run loaded cassette"

  // File / "Save disk" (to the file it came from) and "Save disk as…".
  bool SaveDisk();
  bool SaveDiskAs();
  // Before something replaces or drops drive A's image: with unsaved
  // writes the host asks whether to save them first (into the file they
  // were read from). False when the user keeps them (Cancel) or the save
  // failed.
  bool ConfirmDiskChange();
  // The same before a reset, which drops the writes only when it reads
  // another disk than the one written to.
  bool ConfirmReset();
  // File / "Eject disk": drive A empty after the question (the next reset
  // reads the default disk); false when the user kept the writes.
  bool EjectDisk();
  // File / "Eject tape": the deck holds no play file.
  void EjectTape();

  // What "Run loaded cassette" types: a setting, "RUN" and Return by default.
  static QString RunText();
  static void SetRunText(const QString& text);
  // Options / "Run text…": the text edited in a box, one Return per line end.
  void EditRunText();

  QString statusText() const;

  // Told when tapeFast() changes (the run speed) and when the disk's
  // unsaved state changes.
  std::function<void()> speedChanged;
  std::function<void(bool dirty)> dirtyChanged;
  // The file dialog of "Save disk as…": title and start file in, the chosen
  // file out (empty: none).
  std::function<QString(const QString&, const QString&)> pickSaveFile;
  // The box of "Run text…": title, label and text in, the edited text out
  // (none: cancelled).
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> editText;

 private:
  void ShowStatus();

  Machine& m_;
  QMainWindow* window_;
  QLabel* status_ = nullptr;
  bool tapeFast_ = false, dirty_ = false;
  bool soundWas_ = true;  // Options / Sound when the fast tape muted it
};
