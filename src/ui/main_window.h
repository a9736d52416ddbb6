#pragma once
// The main window "KAVRILON": the machine's screen with its border bands,
// the menus that configure and reset the machine, the 18 ms redraw timer,
// the help panel, the status bar, and the tool windows docked around the
// screen. Closing it ends the program.
//
// The window is resizable: the 512 x 480 picture is drawn at the largest
// whole multiple (of physical pixels) that fits, centred, with the border
// cropped evenly to what is left; "Fill" drops the whole multiples and
// "Machine pixel aspect" draws the machine's wider-than-tall pixels.

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "core/options.h"
#include "keyboard/typing.h"
#include "timeline/timeline.h"

struct Machine;
class AssemblerWindow;
class FilePanel;
class HelpPanel;
class HistoryBar;
class Input;
class JoystickDialog;
class KeyboardDialog;
class KeyboardWindow;
class MediaControl;
class QAction;
class QDockWidget;
class QMenu;
class QTimer;
class QuickSlotMenus;
class RecordingControl;
class RemoteControl;
class RemoteDialog;
class ScreenPicture;
class StatusBar;
class TapeWindow;
class Z80Monitor;

class QtHost;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Machine& m, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The redraw timer's handler: the frame image into the picture, the
  // border slots onto the window's surface.
  void Redraw();
  // The 288 border slots as bands of two rows across the surface.
  void BorderDraw();
  // Warns once when the screen cannot show the frame image's colours.
  void CheckDisplayDepth();

  // Puts a tool window into a dock of this window, named `name` (its place
  // is saved under that name). A tool made afresh under the same name (the
  // printer, the assembler) goes back into the same dock.
  QDockWidget* Dock(QWidget* tool, const QString& name);
  // Shows the tool's dock (its tab in front) or, undocked, the tool.
  void ShowTool(QWidget* tool);
  QDockWidget* dock(const QString& name) const { return docks_.value(name); }

  // The Z80 monitor, docked.
  // The machine's history from here on: every frame's end is recorded, the
  // host replays logged input into frames run again.
  void KeepHistory(QtHost& host);
  Timeline& timeline() { return timeline_; }
  void SetZ80Monitor(Z80Monitor* monitor);
  // The hardware monitor (View "TVC monitor"), docked the same way.
  void SetHwMonitor(QWidget* monitor);
  // The window of View "Tape"; its buttons give the focus back to the screen.
  void SetTapeWindow(TapeWindow* tape);

  // Once per frame, from the run loop's yield: the keys of the text being
  // typed, then, while "Pause" is checked, window events until it is not
  // (or the run is stopped), so the machine waits at the frame boundary.
  void OnFrame();
  bool paused() const { return paused_; }

  // "Edit / Paste text": types the text into the machine from the next frame.
  void PasteText(const QString& text);

  // "View / Zoom 1x..4x" (kept in the settings) and "Full screen" (F11;
  // Escape leaves it). Full screen shows the largest whole multiple that
  // fits, and hides the menu bar (shown while the pointer is at the top
  // edge), the docks and the status bar.
  void SetZoom(int zoom);
  void SetFullScreen(bool on);
  // The multiple the picture is drawn at now, in physical pixels (in
  // "Fill" or pixel-aspect mode, the vertical one, rounded down).
  int scale() const;
  // The 512 x 480 picture's size in logical pixels as drawn now.
  QSize pictureSize() const;
  // The largest zoom whose window fits the screen's available area.
  int LargestFittingZoom() const;
  // What a View item ("TVC monitor", "Printer", "Serial", ...) does to show its window.
  void SetView(const QString& caption, std::function<void()> show) { views_.insert(caption, std::move(show)); }
  // Options / Sound SAA1099: starts the sound player (again; a second one ends at once).
  std::function<void()> startPlayer;
  // Options / Volume: the level 0..1 for the machine's own sound output (0 when muted).
  std::function<void(double)> setVolume;
  double volume() const;
  // The Reset and Reset2 commands also reset the SAA1099 card (set by start-up).
  std::function<void()> resetCard;
  // Asked before a reset when Options / "Confirm reset" is ticked; true goes on.
  std::function<bool(const QString&)> confirm;

  // A menu item by its path: "Speed/Fast", or "Reset" for a top-level command.
  QAction* menuItem(const QString& path) const { return items_.value(path); }
  ScreenPicture* picture() const { return picture_; }
  HelpPanel* help() const { return help_; }
  FilePanel* filePanel() const { return filePanel_; }
  StatusBar* status() const { return status_; }
  // The history bar (in the status bar): the reach of the history, draggable.
  HistoryBar* historyBar() const { return historyBar_; }

  // What the file panel does for the file's extension: ".tvs" restores,
  // ".crt" plugs in and resets, ".cas" injects; other names get a message.
  // Used for dropped files, the command line's FILE, Recent files and
  // Browse…; a file that opened goes to the top of Recent files.
  void OpenFile(const QString& path);
  // The list under File / "Recent files", newest first.
  QStringList RecentFiles() const;
  // File / Screenshot: the picture as the window shows it at 1x, as a PNG
  // in `folder` (the pictures folder by default); the file's name, or empty.
  QString Screenshot(const QString& folder = {});
  // What is drawn on the window itself: 575 x 577, the border bands.
  const QImage& surface() const;
  QTimer* redrawTimer() const { return redrawTimer_; }
  // The "Assembler" window while it is open (View / Assembler makes it).
  AssemblerWindow* assembler() const;
  // Every key that went down on the screen goes up (before a modal box).
  void ReleaseKeys();
  // The PC keyboard's and the gamepads' way to the machine.
  Input* input() const { return input_; }
  // View / "Keyboard", Options / "Keyboard…" and "Joystick…" while open.
  KeyboardWindow* keyboardWindow() const;
  KeyboardDialog* keyboardDialog() const;
  JoystickDialog* joystickDialog() const;
  // File / "Record sound…", "Record video…", "Stop recording".
  RecordingControl* recording() const { return recording_; }
  // File / "Quick save", "Quick load", "Undo load", "Undo save".
  QuickSlotMenus* quickSlots() const { return quickSlots_; }
  // Fast tape loading, the writable disk and its saving, running a loaded cassette.
  MediaControl* media() const { return media_; }
  // Options / "Remote debugging…", kavrilon2 --gdb/--dzrp: the GDB or DZRP server.
  RemoteControl* remote() const { return remote_; }
  RemoteDialog* remoteDialog() const;  // while it is open

  // Options / "ROM folder…": asks for a folder (title, start folder), empty
  // when the user cancels; a QFileDialog by default, replaced by tests.
  std::function<QString(const QString&, const QString&)> pickFolder;

  // How closing the window ends the program (EndProgram by default).
  std::function<void(int)> endProgram;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  class Surface;
  class Stage;
  class ToolDock;

  void BuildMenus();
  void BuildFileMenu();
  void BuildQuickSlots(QMenu* file);
  void BuildEditMenu();
  void BuildResetCommands();
  void BuildOptionsMenu();
  void BuildVolumeMenu(QMenu* options);
  void BuildHistoryItems(QMenu* options);
  void BuildSpeedMenu();
  void BuildViewMenu();
  void BuildZoomItems(QMenu* view);
  void BuildHelpCommand();
  void BuildKeys();
  QAction* AddItem(QMenu* menu, const QString& path, std::function<void()> handler, bool checkable = false,
                   bool checked = false);
  QAction* AddCommand(const QString& caption, std::function<void()> handler);
  void BuildInputItems(QMenu* options, QMenu* view);
  void BuildDiskItems(QMenu* file);
  void BuildMediaOptions(QMenu* options);
  // After a cassette went into RAM: "Run loaded cassette" types its command.
  void CassetteLoaded();
  void ReturnFocus();
  void Speed(QAction* chosen);
  void ApplySpeed();
  // At every frame's end: the frame goes into the history, or, while
  // rewinding, the machine goes a few frames back.
  void FrameEnd(bool commandsRan);
  bool Rewinding() const;
  void ApplyRewind();
  void ApplyScale();
  void FitWindow();
  QSize ChromeSize() const;
  void UpdateZoomItems();
  void Reset(bool second);
  void ChangeVolume(int step);
  void AddRecent(const QString& path);
  void FillRecentMenu();
  void SaveLayout();
  void PlaceFirst(QDockWidget* dock, QWidget* tool);
  void ShowMenuAtTop(int y);
  bool ChangeRomOption(bool Options::*field, QAction* item);
  // A checkable item that mirrors the machine's option `field`.
  QAction* AddOption(QMenu* menu, const QString& path, bool Options::*field);
  void ReportSkipped();
  void ShowOptionMarks();
  void ChooseRomFolder();
  QString RomFolderShown() const;
  void BuildLanguageItems(QMenu* options);

  Machine& m_;
  Stage* stage_ = nullptr;
  Surface* surface_ = nullptr;
  ScreenPicture* picture_ = nullptr;
  HelpPanel* help_ = nullptr;
  FilePanel* filePanel_ = nullptr;
  StatusBar* status_ = nullptr;
  HistoryBar* historyBar_ = nullptr;
  QTimer* redrawTimer_ = nullptr;
  RecordingControl* recording_ = nullptr;
  QuickSlotMenus* quickSlots_ = nullptr;
  MediaControl* media_ = nullptr;
  RemoteControl* remote_ = nullptr;
  QPointer<RemoteDialog> remoteDialog_;
  Z80Monitor* z80Monitor_ = nullptr;
  QWidget* hwMonitor_ = nullptr;
  TapeWindow* tape_ = nullptr;
  QPointer<AssemblerWindow> assembler_;
  QMenu* recentMenu_ = nullptr;
  QMenu* optionsMenu_ = nullptr;  // the input items join it after the View menu is built
  Input* input_ = nullptr;
  QPointer<KeyboardWindow> keyboardWindow_;
  QPointer<KeyboardDialog> keyboardDialog_;
  QPointer<JoystickDialog> joystickDialog_;
  QHash<QString, QAction*> items_;  // every item by its path, for menuItem()
  // The items the window reads or changes itself, held by what they are.
  enum SpeedItem { kPause, kSlow, kNormal, kFast };
  struct Items {
    std::array<QAction*, 4> speed{};  // by SpeedItem
    std::array<QAction*, 5> zoom{};   // by the multiple, 1..4
    QAction *fullScreen = nullptr, *fill = nullptr, *pixelAspect = nullptr;
    QAction *recordSound = nullptr, *recordVideo = nullptr, *stopRecording = nullptr;
    QAction *confirmReset = nullptr, *mute = nullptr, *rewind = nullptr;
    std::vector<std::pair<QAction*, bool Options::*>> options;  // the marks that mirror m.options
  } menu_;
  QHash<QString, std::function<void()>> views_;
  QHash<QString, QDockWidget*> docks_;
  QList<QDockWidget*> hiddenForFullScreen_;

  QAction* escape_ = nullptr;  // leaves full screen, closes the help panel
  bool paused_ = false;
  bool fastHeld_ = false;
  bool rewindHeld_ = false;
  bool wasRewinding_ = false;
  Timeline timeline_;
  bool shownOnce_ = false;  // the hold-to-fast-forward key is down
  int leftWidth_ = 0, bottomHeight_ = 0;  // what the first layout's docks take
  int zoom_ = 1;         // the windowed multiple
  int volumeStep_ = 10;  // 0..10 tenths
  int64_t frames_ = 0;   // frames seen by OnFrame: the typist's clock
  Typist typist_;
  int skipped_ = 0;      // characters of the pasted text that no key types
};
