#pragma once
// The main window "KAVRILON": the machine's screen with its border bands,
// the menus that configure and reset the machine, the 18 ms redraw timer
// and the help panel. Closing it ends the program.

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "core/options.h"
#include "keyboard/typing.h"

struct Machine;
class AssemblerWindow;
class FilePanel;
class HelpPanel;
class MediaControl;
class QAction;
class QMenu;
class QTimer;
class RecordingControl;
class ScreenPicture;
class TapeWindow;
class Z80Monitor;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Machine& m, QWidget* parent = nullptr);

  // The redraw timer's handler: the frame image into the picture, the
  // border slots onto the window's surface.
  void Redraw();
  // The 288 border slots as bands of two rows across the surface.
  void BorderDraw();
  // Warns once when the screen cannot show the frame image's colours.
  void CheckDisplayDepth();

  // The Z80 monitor, placed beside this window whenever it is shown.
  void SetZ80Monitor(Z80Monitor* monitor);
  // The hardware monitor (View "TVC monitor"), placed the same way.
  void SetHwMonitor(QWidget* monitor);
  // The window of View "Tape", placed beside this one; its buttons give the
  // focus back to the screen.
  void SetTapeWindow(TapeWindow* tape);

  // Once per frame, from the run loop's yield: the keys of the text being
  // typed, then, while "Pause" is checked, window events until it is not
  // (or the run is stopped), so the machine waits at the frame boundary.
  void OnFrame();
  bool paused() const { return paused_; }

  // "Edit / Paste text": types the text into the machine from the next frame.
  void PasteText(const QString& text);

  // "View / Zoom 1x..3x" (kept in the settings) and "Full screen" (F11;
  // Escape leaves it). Full screen shows the largest whole multiple that
  // fits, centred on black.
  void SetZoom(int zoom);
  void SetFullScreen(bool on);
  // The multiple the surface is drawn at now.
  int scale() const;
  // What a View item ("TVC monitor", "Printer", "Serial", ...) does to show its window.
  void SetView(const QString& caption, std::function<void()> show) { views_.insert(caption, std::move(show)); }
  // Options / Sound SAA1099: starts the sound player (again; a second one ends at once).
  std::function<void()> startPlayer;

  // A menu item by its path: "Speed/Fast", or "Reset" for a top-level command.
  QAction* item(const QString& path) const { return items_.value(path); }
  ScreenPicture* picture() const { return picture_; }
  HelpPanel* help() const { return help_; }
  FilePanel* filePanel() const { return filePanel_; }

  // What the file panel does for the file's extension: ".tvs" restores,
  // ".crt" plugs in and resets, ".cas" injects; other names get a message.
  // Used for dropped files and the command line's FILE.
  void OpenFile(const QString& path);
  // What is drawn on the window itself: 575 x 577, the border bands.
  const QImage& surface() const;
  QTimer* redrawTimer() const { return redrawTimer_; }
  // The "Assembler" window while it is open (View / Assembler makes it).
  AssemblerWindow* assembler() const;
  // File / "Record sound…", "Record video…", "Stop recording".
  RecordingControl* recording() const { return recording_; }
  // Fast tape loading, the writable disk and its saving, running a loaded cassette.
  MediaControl* media() const { return media_; }

  // A one-line notice in the status bar (where the ROM set came from, a
  // setting that takes effect later).
  void ShowNotice(const QString& text);
  // Options / "ROM folder…": asks for a folder (title, start folder), empty
  // when the user cancels; a QFileDialog by default, replaced by tests.
  std::function<QString(const QString&, const QString&)> pickFolder;

  // How closing the window ends the program (EndProgram by default).
  std::function<void(int)> endProgram;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  class Surface;
  class Stage;

  void BuildMenus();
  QAction* AddItem(QMenu* menu, const QString& path, std::function<void()> handler, bool checkable = false,
                   bool checked = false);
  QAction* AddCommand(const QString& caption, std::function<void()> handler);
  void BuildZoomItems(QMenu* view);
  void BuildDiskItems(QMenu* file);
  void BuildMediaOptions(QMenu* options);
  // After a cassette went into RAM: "Run loaded cassette" types its command.
  void CassetteLoaded();
  void ReturnFocus();
  void Speed(QAction* chosen);
  void ApplySpeed();
  void ApplyScale();
  bool ChangeRomOption(bool Options::*field, const QString& path);
  void ReportSkipped();
  void ChooseRomFolder();
  QString RomFolderShown() const;
  void BuildLanguageItems(QMenu* options);

  Machine& m_;
  Stage* stage_ = nullptr;
  Surface* surface_ = nullptr;
  ScreenPicture* picture_ = nullptr;
  HelpPanel* help_ = nullptr;
  FilePanel* filePanel_ = nullptr;
  QTimer* redrawTimer_ = nullptr;
  RecordingControl* recording_ = nullptr;
  MediaControl* media_ = nullptr;
  Z80Monitor* z80Monitor_ = nullptr;
  QWidget* hwMonitor_ = nullptr;
  TapeWindow* tape_ = nullptr;
  QPointer<AssemblerWindow> assembler_;
  QHash<QString, QAction*> items_;
  QHash<QString, std::function<void()>> views_;

  QAction* leaveFullScreen_ = nullptr;  // Escape, enabled in full screen only
  bool paused_ = false;
  int zoom_ = 1;         // the windowed multiple
  int64_t frames_ = 0;   // frames seen by OnFrame: the typist's clock
  Typist typist_;
  int skipped_ = 0;      // characters of the pasted text that no key types
};
