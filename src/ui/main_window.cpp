#include "ui/main_window.h"

#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QStatusBar>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "core/host.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "session/commands.h"
#include "media/cartridge.h"
#include "platform/png_writer.h"
#include "session/media_files.h"
#include "session/state_codec.h"
#include "platform/program_end.h"
#include "platform/rom_folder.h"
#include "platform/translation.h"
#include "sound/tone.h"
#include "ui/assembler_window.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/history_bar.h"
#include "ui/input.h"
#include "ui/joystick_dialog.h"
#include "ui/keyboard_dialog.h"
#include "ui/keyboard_window.h"
#include "ui/media_control.h"
#include "ui/qt_host.h"
#include "ui/quick_slot_menus.h"
#include "ui/recording_control.h"
#include "ui/remote_control.h"
#include "ui/remote_dialog.h"
#include "ui/rom_folder_setting.h"
#include "ui/screen_picture.h"
#include "ui/shortcuts.h"
#include "ui/status_bar.h"
#include "ui/tape_window.h"
#include "ui/tool_placement.h"
#include "ui/z80_monitor.h"
#include "video/renderer.h"

namespace {
constexpr QRgb kBackground = qRgb(64, 64, 64);  // shows where no band has been drawn yet
constexpr int kRedrawMs = 18;
constexpr int kMaxZoom = 4;  // MainWindow::Items::zoom holds 1..4
constexpr int kPictureWidth = 512, kPictureHeight = 480;
// The machine's pixels are wider than tall: its 512 x 480 picture fills a 4:3 television screen.
constexpr double kPixelAspect = (4.0 / 3.0) / (512.0 / 480.0);
constexpr int kRecentFiles = 10;
constexpr int kVolumeSteps = 10;
constexpr int kMenuEdge = 2;  // in full screen, the pointer this near the top shows the menu bar
const char kZoomSetting[] = "view/zoom";
const char kFillSetting[] = "view/fill";
const char kAspectSetting[] = "view/pixelAspect";
const char kRecentSetting[] = "recent/files";
const char kVolumeSetting[] = "sound/volume";
const char kMuteSetting[] = "sound/mute";
const char kConfirmSetting[] = "options/confirmReset";
const char kLayoutSetting[] = "window/state";
const char kHistorySetting[] = "timeline/seconds";

QSettings Settings() { return QSettings("kavrilon2", "kavrilon2"); }
}  // namespace

// The window's own drawing surface: persistent, so the bands drawn at a
// redraw survive any repaint until the next redraw. The image stays
// 575 x 577 and is drawn scaled, nearest-neighbour; the stage around it
// clips what does not fit, so the border is cropped evenly.
class MainWindow::Surface : public QWidget {
 public:
  explicit Surface(QWidget* parent) : QWidget(parent), image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32) {
    image.fill(kBackground);
    SetScale(1, 1);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetScale(double x, double y) {
    scaleX = x, scaleY = y;
    resize(qRound(kSurfaceWidth * x), qRound(kSurfaceHeight * y));
    update();
  }
  QImage image;
  double scaleX = 1, scaleY = 1;
  bool paused = false;  // shows the "Paused" mark in the top band

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(rect(), image);
    if (paused) {
      const QRect mark(qRound(kPictureLeft * scaleX), qRound(4 * scaleY), qRound(64 * scaleX), qRound(24 * scaleY));
      p.fillRect(mark, Qt::black);
      p.setPen(Qt::white);
      QFont f = font();
      f.setPixelSize(std::max(8, qRound(14 * scaleY)));
      p.setFont(f);
      p.drawText(mark, Qt::AlignCenter, MainWindow::tr("Paused"));
    }
  }
};

// The central widget: black, with the surface centred on it and clipped
// to it. It follows the pointer for the menu bar of full screen.
class MainWindow::Stage : public QWidget {
 public:
  Stage(MainWindow* owner) : QWidget(owner), owner_(owner) {
    setObjectName("stage");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setMouseTracking(true);
  }
  QSize sizeHint() const override { return wanted; }
  QSize wanted{kSurfaceWidth, kSurfaceHeight};

 protected:
  void resizeEvent(QResizeEvent*) override { owner_->ApplyScale(); }
  void mouseMoveEvent(QMouseEvent* e) override { owner_->ShowMenuAtTop(qRound(e->position().y())); }

 private:
  MainWindow* owner_;
};

// A tool window's dock. Closing the dock closes the tool (which may keep
// itself, hide itself or delete itself as it always did); a tool that hides
// itself takes its dock with it.
class MainWindow::ToolDock : public QDockWidget {
 public:
  ToolDock(const QString& name, QWidget* parent) : QDockWidget(parent) { setObjectName(name); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (QWidget* tool = widget()) tool->close();
    e->accept();
  }
};

MainWindow::MainWindow(Machine& m, QWidget* parent) : QMainWindow(parent), m_(m) {
  endProgram = [](int status) { EndProgram(status); };
  confirm = [this](const QString& question) {
    ReleaseKeys();
    QMessageBox box(QMessageBox::Question, "KAVRILON", question, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  };
  pickFolder = [this](const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(this, title, start);
  };
  setWindowTitle("KAVRILON");
  setWindowIcon(ProgramIcon(32));
  setObjectName("mainWindow");
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
  // The left docks run the window's full height; the bottom ones sit under the screen.
  setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  stage_ = new Stage(this);
  setCentralWidget(stage_);
  surface_ = new Surface(stage_);
  picture_ = new ScreenPicture(m_, surface_);
  picture_->move(kPictureLeft, kPictureTop);
  picture_->installEventFilter(this);
  input_ = new Input(m_, this);
  picture_->keySink = [this](int code, bool down) { input_->Key(code, down); };
  help_ = new HelpPanel;
  input_->changed = [this] { help_->SetKeyMapListing(input_->Listing()); };
  input_->changed();
  filePanel_ = new FilePanel(m_, stage_);
  filePanel_->done = [this] { ReturnFocus(); };
  filePanel_->opened = [this](const QString& path) { AddRecent(path); };
  filePanel_->casLoaded = [this] { CassetteLoaded(); };
  setAcceptDrops(true);

  status_ = new StatusBar(m_, this);
  status_->machinePaused = [this] { return paused_; };
  status_->tapeCounter = [this] { return tape_ ? tape_->shownCounter() : 0; };
  setStatusBar(status_);
  historyBar_ = new HistoryBar(timeline_, status_);
  status_->addPermanentWidget(historyBar_);
  filePanel_->notice = [this](const QString& text) { status_->ShowNotice(text); };

  menuBar()->setNativeMenuBar(false);  // the surface's geometry must not depend on the desktop
  BuildMenus();
  BuildKeys();
  restoreState(Settings().value(kLayoutSetting).toByteArray());
  const qreal dpr = devicePixelRatioF();
  stage_->setMinimumSize(qCeil(kPictureWidth / dpr), qCeil(kPictureHeight / dpr));
  zoom_ = std::clamp(Settings().value(kZoomSetting, 1).toInt(), 1, kMaxZoom);
  zoom_ = std::min(zoom_, LargestFittingZoom());  // a zoom saved on a larger screen
  menu_.zoom[zoom_]->setChecked(true);
  FitWindow();
  Dock(help_, "help");

  redrawTimer_ = new QTimer(this);
  redrawTimer_->setInterval(kRedrawMs);
  connect(redrawTimer_, &QTimer::timeout, this, &MainWindow::Redraw);
  redrawTimer_->start();
  picture_->setFocus();
}

MainWindow::~MainWindow() {
  // The picture loses the focus while the widgets go and releases its held
  // keys then: by that time this window's input is gone, so they go nowhere.
  picture_->keySink = [](int, bool) {};
  // The tools belong to their owners, not to the docks they sit in; the help panel is the window's own.
  for (QDockWidget* d : std::as_const(docks_))
    if (QWidget* tool = d->widget(); tool && tool != help_) {
      tool->removeEventFilter(this);
      tool->setParent(nullptr);
    }
}

const QImage& MainWindow::surface() const { return surface_->image; }
AssemblerWindow* MainWindow::assembler() const { return assembler_; }
KeyboardWindow* MainWindow::keyboardWindow() const { return keyboardWindow_; }
KeyboardDialog* MainWindow::keyboardDialog() const { return keyboardDialog_; }
RemoteDialog* MainWindow::remoteDialog() const { return remoteDialog_; }
JoystickDialog* MainWindow::joystickDialog() const { return joystickDialog_; }

QAction* MainWindow::AddItem(QMenu* menu, const QString& path, std::function<void()> handler, bool checkable,
                             bool checked) {
  QAction* a = menu->addAction(path.section('/', -1));
  a->setCheckable(checkable);
  a->setChecked(checked);
  if (handler) connect(a, &QAction::triggered, this, std::move(handler));
  items_.insert(path, a);
  return a;
}

QAction* MainWindow::AddCommand(const QString& caption, std::function<void()> handler) {
  QAction* a = menuBar()->addAction(caption);
  connect(a, &QAction::triggered, this, std::move(handler));
  items_.insert(caption, a);
  return a;
}

void MainWindow::BuildMenus() {
  BuildFileMenu();
  BuildEditMenu();
  BuildResetCommands();
  BuildOptionsMenu();
  BuildSpeedMenu();
  BuildViewMenu();
  BuildHelpCommand();
}

void MainWindow::BuildFileMenu() {
  QMenu* file = menuBar()->addMenu("&File");
  auto panel = [this](FilePanel::Command command) { return [this, command] { filePanel_->Open(command); }; };
  AddItem(file, "File/Load cas", panel(FilePanel::Command::LoadCas));
  AddItem(file, "File/Save cas", panel(FilePanel::Command::SaveCas));
  file->addSeparator();
  AddItem(file, "File/Load Snap", panel(FilePanel::Command::LoadSnap));
  AddItem(file, "File/Save Snap", panel(FilePanel::Command::SaveSnap));
  file->addSeparator();
  AddItem(file, "File/Save state…", panel(FilePanel::Command::SaveState))->setText(tr("Save state…"));
  AddItem(file, "File/Load state…", panel(FilePanel::Command::LoadState))->setText(tr("Load state…"));
  BuildQuickSlots(file);
  file->addSeparator();
  AddItem(file, "File/Load CRT", panel(FilePanel::Command::LoadCrt));
  AddItem(file, "File/Unload", [this] {
    filePanel_->hide();
    UnloadCRT(m_);
    ReturnFocus();
  });
  file->addSeparator();
  BuildDiskItems(file);
  file->addSeparator();
  recording_ = new RecordingControl(m_, this, status_);
  if (auto* host = dynamic_cast<QtHost*>(m_.host)) {
    host->SetRecording(recording_);
    // A box that takes the focus must not leave a machine key held.
    host->beforeMessage = [window = QPointer(this)] {
      if (window) window->ReleaseKeys();
    };
  }
  menu_.recordSound = AddItem(file, "File/Record sound…", [this] {
    recording_->RecordSound();
    ReturnFocus();
  });
  menu_.recordSound->setText(tr("Record sound…"));
  menu_.recordVideo = AddItem(file, "File/Record video…", [this] {
    recording_->RecordVideo();
    ReturnFocus();
  });
  menu_.recordVideo->setText(tr("Record video…"));
  menu_.stopRecording = AddItem(file, "File/Stop recording", [this] {
    recording_->Stop();
    ReturnFocus();
  });
  menu_.stopRecording->setText(tr("Stop recording"));
  menu_.stopRecording->setEnabled(false);
  recording_->changed = [this](bool on) {
    menu_.stopRecording->setEnabled(on);
    menu_.recordSound->setEnabled(!on);
    menu_.recordVideo->setEnabled(!on);
  };
  file->addSeparator();
  recentMenu_ = file->addMenu(tr("Recent files"));
  recentMenu_->setObjectName("recentFiles");
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
  FillRecentMenu();
  AddItem(file, "File/Screenshot", [this] {
    Screenshot();
    ReturnFocus();
  })->setText(tr("Screenshot"));
  file->addSeparator();
  AddItem(file, "File/Quit", [this] { close(); })->setText(tr("Quit"));
}

void MainWindow::BuildQuickSlots(QMenu* file) {
  quickSlots_ = new QuickSlotMenus(m_, file, UserSlotFolder(), this);
  quickSlots_->notice = [this](const QString& text) { status_->ShowNotice(text); };
  quickSlots_->done = [this] { ReturnFocus(); };
  for (auto it = quickSlots_->items().begin(); it != quickSlots_->items().end(); ++it) items_.insert(it.key(), it.value());
}

void MainWindow::BuildEditMenu() {
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  AddItem(edit, "Edit/Paste text", [this] { PasteText(QGuiApplication::clipboard()->text()); })
      ->setText(tr("Paste text"));
}

void MainWindow::BuildResetCommands() {
  AddCommand("Reset", [this] { Reset(false); });
  AddCommand("Reset2", [this] { Reset(true); });
}

void MainWindow::BuildOptionsMenu() {
  QMenu* options = optionsMenu_ = menuBar()->addMenu("&Options");
  // A toggle writes the machine's option; the machine reads it when it next runs.
  auto toggle = [this, options](const QString& path, bool Options::*field) {
    QAction* a = AddOption(options, path, field);
    connect(a, &QAction::triggered, this, [this, a, field] {
      m_.options.*field = a->isChecked();
      ReturnFocus();
    });
    return a;
  };
  toggle("Options/Screen BW", &Options::screenBW);
  toggle("Options/Screen noise", &Options::screenNoise);
  toggle("Options/Sound", &Options::sound);
  AddItem(options, "Options/Sound SAA1099", [this] {
    if (startPlayer) startPlayer();
    ReturnFocus();
  });
  QAction* floppy = AddOption(options, "Options/Floppy", &Options::floppy);
  connect(floppy, &QAction::triggered, this, [this, floppy] {
    if (ChangeRomOption(&Options::floppy, floppy)) {
      for (QAction* a : menu_.speed) a->setChecked(false);
      ApplySpeed();
    }
    Reset2Command(m_);
    ReturnFocus();
  });
  QAction* basic22 = AddOption(options, "Options/Basic 2.2", &Options::basic22);
  connect(basic22, &QAction::triggered, this, [this, basic22] {
    ChangeRomOption(&Options::basic22, basic22);
    HardwareReset(m_);
    ReturnFocus();
  });
  // Off at every start unless the command line asked for it; read by the executors' missing-opcode branches.
  toggle("Options/Full Z80", &Options::fullZ80)->setText(tr("Full Z80"));
  BuildMediaOptions(options);
  options->addSeparator();
  AddItem(options, "Options/ROM folder…", [this] { ChooseRomFolder(); })->setText(tr("ROM folder…"));
  BuildLanguageItems(options);
  BuildVolumeMenu(options);
  BuildHistoryItems(options);
  menu_.confirmReset = AddItem(
      options, "Options/Confirm reset",
      [this] {
        Settings().setValue(kConfirmSetting, menu_.confirmReset->isChecked());
        ReturnFocus();
      },
      true, Settings().value(kConfirmSetting, false).toBool());
  menu_.confirmReset->setText(tr("Confirm reset"));
}

void MainWindow::BuildVolumeMenu(QMenu* options) {
  QMenu* volume = options->addMenu(tr("Volume"));
  volumeStep_ = std::clamp(Settings().value(kVolumeSetting, kVolumeSteps).toInt(), 0, kVolumeSteps);
  AddItem(volume, "Options/Volume/Louder", [this] { ChangeVolume(1); })->setText(tr("Louder"));
  AddItem(volume, "Options/Volume/Softer", [this] { ChangeVolume(-1); })->setText(tr("Softer"));
  menu_.mute = AddItem(volume, "Options/Volume/Mute", [this] { ChangeVolume(0); }, true,
                       Settings().value(kMuteSetting, false).toBool());
  menu_.mute->setText(tr("Mute"));
}

// Options / "History length": how far back the rewind and the history bar reach.
void MainWindow::BuildHistoryItems(QMenu* options) {
  QMenu* menu = options->addMenu(tr("History length"));
  auto* group = new QActionGroup(this);
  const int kept = Settings().value(kHistorySetting, kDefaultTimelineSeconds).toInt();
  for (const auto& [seconds, caption] : {std::pair{30, tr("30 seconds")}, {60, tr("1 minute")},
                                         {120, tr("2 minutes")}, {300, tr("5 minutes")}}) {
    QAction* a = AddItem(menu, QString("Options/History length/%1 s").arg(seconds), [this, length = seconds] {
      // init-captured: GCC 12 captures a structured binding by reference to the loop's storage
      Settings().setValue(kHistorySetting, length);
      timeline_.SetSeconds(length);
      ReturnFocus();
    }, true, seconds == kept);
    a->setText(caption);
    group->addAction(a);
  }
}

void MainWindow::BuildSpeedMenu() {
  const Options& o = m_.options;
  QMenu* speed = menuBar()->addMenu("&Speed");
  for (size_t i = 0; i < menu_.speed.size(); ++i) {
    const QString path = QString("Speed/") + std::array{"Pause", "Slow", "Normal", "Fast"}[i];
    menu_.speed[i] = AddItem(speed, path, [this, i] { Speed(menu_.speed[i]); }, true);
  }
  menu_.speed[kSlow]->setChecked(o.slow && !o.fast);
  menu_.speed[kNormal]->setChecked(!o.fast && !o.slow);
  menu_.speed[kFast]->setChecked(o.fast);
  speed->addSeparator();
  menu_.rewind = AddItem(speed, "Speed/Rewind", [this] { ApplyRewind(); }, true);
  menu_.rewind->setText(tr("Rewind"));
}

void MainWindow::KeepHistory(QtHost& host) {
  timeline_.SetSeconds(Settings().value(kHistorySetting, kDefaultTimelineSeconds).toInt());
  host.SetTimeline(&timeline_);
  host.WatchFrames([this](bool commandsRan) { FrameEnd(commandsRan); });
  timeline_.Start(m_);
}

bool MainWindow::Rewinding() const { return rewindHeld_ || menu_.rewind->isChecked(); }

// While rewinding the sound is muted; released, the machine runs on live
// from where it stands, and plays from there.
void MainWindow::ApplyRewind() {
  const bool on = Rewinding();
  if (on == wasRewinding_) return;
  wasRewinding_ = on;
  if (setVolume) setVolume(on ? 0.0 : volume());
  if (!on) ResumeSound(m_);
  ReturnFocus();
}

void MainWindow::FrameEnd(bool commandsRan) {
  constexpr int kRewindStep = 4;  // one frame runs between two steps: three times real speed
  if (const std::optional<int64_t> to = historyBar_->TakeTarget(); to && timeline_.Started()) {
    if (const std::string why = timeline_.Seek(m_, *to); !why.empty()) status_->ShowNotice(QString::fromStdString(why));
    return;
  }
  if (!Rewinding() || !timeline_.Started()) return timeline_.Record(m_, commandsRan);
  const int64_t to = std::max(timeline_.Oldest(), timeline_.Position() - kRewindStep);
  timeline_.Seek(m_, to);
  if (to == timeline_.Oldest()) status_->ShowNotice(tr("The history reaches no further back"));
}

void MainWindow::BuildViewMenu() {
  QMenu* view = menuBar()->addMenu("&View");
  // The keys come back to the screen, but the window asked for comes to the front.
  AddItem(view, "View/TVC monitor", [this] {
    if (auto show = views_.value("TVC monitor")) show();
    ReturnFocus();
  });
  AddItem(view, "View/Z80 monitor", [this] {
    if (z80Monitor_) ShowTool(z80Monitor_);
    ReturnFocus();
  });
  AddItem(view, "View/Assembler", [this] {
    // Closing the window destroys it; the next command makes a fresh one.
    if (!assembler_) {
      assembler_ = new AssemblerWindow(m_, [this] {
        if (z80Monitor_) z80Monitor_->Redraw();
      });
      assembler_->labelsMade = [this](const std::vector<std::string>& labels) {
        if (z80Monitor_) z80Monitor_->AddLabels(labels);
      };
      Dock(assembler_, "assembler");
    }
    ShowTool(assembler_);
  });
  AddItem(view, "View/Debugger", nullptr)->setEnabled(false);
  // These leave the focus with the window they show.
  for (const char* caption : {"Breakpoints", "Printer", "Serial", "SAA1099", "Tape"})
    AddItem(view, QString("View/") + caption, [this, caption] {
      if (auto show = views_.value(caption)) show();
    });
  items_.value("View/Breakpoints")->setText(tr("Breakpoints"));
  BuildInputItems(optionsMenu_, view);
  BuildZoomItems(view);
}

// The input windows and Options / "Remote debugging…": made when first asked
// for, placed like the other tools, closed for good (a fresh one next time)
// so they show the settings as they are.
void MainWindow::BuildInputItems(QMenu* options, QMenu* view) {
  const auto open = [this](auto& window, auto make) {
    return [this, &window, make] {
      if (!window) {
        window = make();
        // A window of its own, but owned here: it goes with the main window.
        window->setParent(this, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        const QRect available = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
        window->move(PlaceBeside(frameGeometry(), window->sizeHint(), available).topLeft());
      }
      window->show();
      window->raise();
    };
  };
  AddItem(options, "Options/Keyboard…",
          open(keyboardDialog_, [this] { return new KeyboardDialog(*input_); }))
      ->setText(tr("Keyboard…"));
  AddItem(options, "Options/Joystick…",
          open(joystickDialog_, [this] { return new JoystickDialog(*input_); }))
      ->setText(tr("Joystick…"));
  AddItem(view, "View/Keyboard", open(keyboardWindow_, [this] { return new KeyboardWindow(m_); }))
      ->setText(tr("Keyboard"));
  remote_ = new RemoteControl(m_, this);
  remote_->notice = [this](const QString& text) { status_->ShowNotice(text); };
  AddItem(options, "Options/Remote debugging…", open(remoteDialog_, [this] { return new RemoteDialog(*remote_); }))
      ->setText(tr("Remote debugging…"));
}

void MainWindow::BuildDiskItems(QMenu* file) {
  media_ = new MediaControl(m_, this);
  media_->speedChanged = [this] { ApplySpeed(); };
  media_->dirtyChanged = [this](bool dirty) {
    items_.value("File/Save disk")->setText(dirty ? tr("Save disk *") : tr("Save disk"));
  };
  AddItem(file, "File/Save disk", [this] {
    media_->SaveDisk();
    ReturnFocus();
  })->setText(tr("Save disk"));
  AddItem(file, "File/Save disk as…", [this] {
    media_->SaveDiskAs();
    ReturnFocus();
  })->setText(tr("Save disk as…"));
  AddItem(file, "File/Eject disk", [this] {
    if (media_->EjectDisk()) status_->ShowNotice(tr("Drive A is empty"));
    ReturnFocus();
  })->setText(tr("Eject disk"));
  AddItem(file, "File/Eject tape", [this] {
    media_->EjectTape();
    status_->ShowNotice(tr("The tape deck is empty"));
    ReturnFocus();
  })->setText(tr("Eject tape"));
}

// Beyond the machine's own options; the first two keep the machine as it
// is by default.
void MainWindow::BuildMediaOptions(QMenu* options) {
  AddItem(
      options, "Options/Fast tape loading",
      [this] {
        media_->fastTape = items_.value("Options/Fast tape loading")->isChecked();
        ReturnFocus();
      },
      true, media_->fastTape)
      ->setText(tr("Fast tape loading"));
  AddItem(options, "Options/Writable disk", [this] {
    m_.options.diskWritable = items_.value("Options/Writable disk")->isChecked();
    ReturnFocus();
  }, true, m_.options.diskWritable)->setText(tr("Writable disk"));
  AddItem(
      options, "Options/Run loaded cassette",
      [this] {
        media_->runLoaded = items_.value("Options/Run loaded cassette")->isChecked();
        ReturnFocus();
      },
      true, media_->runLoaded)
      ->setText(tr("Run loaded cassette"));
  AddItem(options, "Options/Run text…", [this] {
    ReleaseKeys();
    media_->EditRunText();
    ReturnFocus();
  })->setText(tr("Run text…"));
}

void MainWindow::CassetteLoaded() {
  if (media_->runLoaded) PasteText(MediaControl::RunText());
}

void MainWindow::BuildZoomItems(QMenu* view) {
  view->addSeparator();
  auto* zooms = new QActionGroup(this);
  for (int z = 1; z <= kMaxZoom; ++z) {
    QAction* a = AddItem(view, QString("View/Zoom %1x").arg(z), [this, z] { SetZoom(z); }, true, z == 1);
    a->setText(tr("Zoom %1x").arg(z));
    zooms->addAction(a);
    menu_.zoom[z] = a;
  }
  connect(view, &QMenu::aboutToShow, this, &MainWindow::UpdateZoomItems);
  auto scaling = [this, view](const QString& path, const char* setting) {
    QAction* a = AddItem(view, path, nullptr, true, Settings().value(setting).toBool());
    connect(a, &QAction::triggered, this, [this, a, setting] {
      Settings().setValue(setting, a->isChecked());
      ApplyScale();
      ReturnFocus();
    });
    return a;
  };
  menu_.fill = scaling("View/Fill", kFillSetting);
  menu_.fill->setText(tr("Fill"));
  menu_.pixelAspect = scaling("View/Machine pixel aspect", kAspectSetting);
  menu_.pixelAspect->setText(tr("Machine pixel aspect"));
  menu_.fullScreen = AddItem(view, "View/Full screen", [this] { SetFullScreen(!isFullScreen()); }, true);
  menu_.fullScreen->setText(tr("Full screen"));
}

void MainWindow::BuildHelpCommand() {
  AddCommand("Help", [this] {
    help_->isVisible() ? void(help_->close()) : ShowTool(help_);
    ReturnFocus();
  });
}

// Every key of the table on its item; the keys work while the screen (or a
// part of the window that is no tool) has the focus, so a tool's own keys
// (Page Up in the assembler) stay the tool's.
void MainWindow::BuildKeys() {
  for (const ProgramShortcut& s : ProgramShortcuts())
    if (QAction* a = items_.value(s.action)) {
      a->setShortcuts(ShortcutKeys(s.action));
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      stage_->addAction(a);
    }
  // Escape is no key of the machine (its ESC is on End): it closes the help panel, else leaves full screen.
  escape_ = new QAction(this);
  escape_->setShortcuts(ShortcutKeys(kCloseOrLeave));
  escape_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(escape_, &QAction::triggered, this, [this] {
    if (help_->isVisible())
      help_->close();
    else if (isFullScreen())
      SetFullScreen(false);
    ReturnFocus();
  });
  stage_->addAction(escape_);
  // The help panel has no keys of its own: Alt+H and Escape also close it while it has the focus.
  help_->addActions({items_.value("Help"), escape_});
}

// Every speed item inverts its own mark and clears the others'; no mark is
// the paced normal speed.
void MainWindow::Speed(QAction* chosen) {
  for (QAction* a : menu_.speed)
    if (a != chosen) a->setChecked(false);
  ApplySpeed();
  ReturnFocus();
}

void MainWindow::ApplySpeed() {
  m_.options.fast = menu_.speed[kFast]->isChecked() || fastHeld_ || media_->tapeFast();
  m_.options.slow = menu_.speed[kSlow]->isChecked();
  paused_ = menu_.speed[kPause]->isChecked();
  surface_->paused = paused_;
  surface_->update();
  status_->Refresh();
}

void MainWindow::Reset(bool second) {
  const QString name = second ? "Reset2" : "Reset";
  if (menu_.confirmReset->isChecked() && confirm && !confirm(tr("%1 the machine?").arg(name))) {
    ReturnFocus();
    return;
  }
  if (!media_->ConfirmReset()) {  // a reset that reads another disk over unsaved writes
    ReturnFocus();
    return;
  }
  second ? Reset2Command(m_) : ResetCommand(m_);
  // The menu's resets also reset the sound card, which the machine's own reset leaves alone.
  if (resetCard) resetCard();
  status_->ShowNotice(name);
  ReturnFocus();
}

void MainWindow::ChangeVolume(int step) {
  QAction* mute = menu_.mute;
  if (step) {
    volumeStep_ = std::clamp(volumeStep_ + step, 0, kVolumeSteps);
    mute->setChecked(false);
  }
  Settings().setValue(kVolumeSetting, volumeStep_);
  Settings().setValue(kMuteSetting, mute->isChecked());
  if (setVolume) setVolume(volume());
  status_->ShowNotice(mute->isChecked() ? tr("Sound muted") : tr("Volume %1 %").arg(volumeStep_ * 100 / kVolumeSteps));
  ReturnFocus();
}

double MainWindow::volume() const {
  return menu_.mute->isChecked() ? 0.0 : volumeStep_ / double(kVolumeSteps);
}

// A ROM option set from its mark; when a file of the new set cannot be
// read, the message is shown and the option and its mark go back, so the
// reset that follows runs on the set that was there.
bool MainWindow::ChangeRomOption(bool Options::*field, QAction* a) {
  m_.options.*field = a->isChecked();
  const std::optional<std::string> missing = MissingRomFile(m_);
  if (!missing) return true;
  m_.options.*field = !a->isChecked();
  a->setChecked(m_.options.*field);
  ReleaseKeys();
  m_.host->Message(*missing + "\n" + RomFolderAdvice(RomFolderShown()).toStdString(), "Error", Icon::Warning);
  return false;
}

QDockWidget* MainWindow::Dock(QWidget* tool, const QString& name) {
  QDockWidget* dock = docks_.value(name);
  if (!dock) {
    dock = new ToolDock(name, this);
    docks_.insert(name, dock);
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
      if (shown) QTimer::singleShot(0, this, &MainWindow::FitWindow);
    });
    if (!restoreDockWidget(dock)) PlaceFirst(dock, tool);
  }
  tool->installEventFilter(this);
  dock->setWindowTitle(tool->windowTitle());
  dock->setWidget(tool);
  dock->hide();
  return dock;
}

// The first place of a tool: below or beside the screen where it fits,
// tabbed with the tools already there; else floating beside the window.
void MainWindow::PlaceFirst(QDockWidget* dock, QWidget* tool) {
  const QRect available = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
  const QSize size = tool->size().expandedTo(tool->minimumSizeHint());
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize chrome(frame.width(), frame.height() + menuBar()->sizeHint().height() + status_->sizeHint().height());
  const DockPlace place = FirstDockPlace(size, stage_->wanted, chrome, available.size(), leftWidth_, bottomHeight_);
  if (place == DockPlace::Floating) {
    addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(true);
    return;
  }
  const Qt::DockWidgetArea area = place == DockPlace::Left ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea;
  QDockWidget* first = nullptr;
  for (QDockWidget* d : std::as_const(docks_))
    if (d != dock && !d->isFloating() && dockWidgetArea(d) == area) first = d;
  addDockWidget(area, dock);
  if (first) tabifyDockWidget(first, dock);
}

void MainWindow::ShowTool(QWidget* tool) {
  auto* dock = qobject_cast<QDockWidget*>(tool->parentWidget());
  tool->show();
  if (!dock) {
    tool->raise();
    return;
  }
  if (dock->isFloating() && !dock->property("placed").toBool()) {
    const QRect available = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    dock->move(PlaceBeside(frameGeometry(), dock->sizeHint(), available).topLeft());
    dock->setProperty("placed", true);
  }
  dock->show();
  dock->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == picture_) {
    // The hold-to-fast-forward key is the picture's to watch: it is no machine key.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      // The rewind key is held with Alt; letting go of either, in any order, ends it.
      const QKeyCombination rewind = ShortcutKeys(kHoldRewind).value(0)[0];
      const bool press = e->type() == QEvent::KeyPress;
      if (press ? k->keyCombination() == rewind
                : rewindHeld_ && (k->key() == rewind.key() || k->key() == Qt::Key_Alt)) {
        if (!k->isAutoRepeat() && rewindHeld_ != press) {
          rewindHeld_ = press;
          ApplyRewind();
        }
        return true;
      }
      if (!ShortcutKeys(kHoldFastForward).contains(QKeySequence(k->keyCombination()))) return false;
      if (!k->isAutoRepeat() && fastHeld_ != (e->type() == QEvent::KeyPress)) {
        fastHeld_ = !fastHeld_;
        ApplySpeed();
      }
      return true;
    }
    if (e->type() == QEvent::FocusOut && rewindHeld_) {
      rewindHeld_ = false;
      ApplyRewind();
    }
    if (e->type() == QEvent::FocusOut && fastHeld_) {
      fastHeld_ = false;
      ApplySpeed();
    }
    return false;
  }
  // A tool that hides itself (its own close, an OK button) takes its dock along.
  if (e->type() == QEvent::HideToParent)
    if (auto* dock = qobject_cast<QDockWidget*>(static_cast<QWidget*>(watched)->parentWidget())) dock->hide();
  return false;
}

void MainWindow::SetTapeWindow(TapeWindow* tape) {
  tape_ = tape;
  tape_->focusScreen = [this] { ReturnFocus(); };
  Dock(tape, "tape");
}

void MainWindow::SetZ80Monitor(Z80Monitor* monitor) {
  z80Monitor_ = monitor;
  z80Monitor_->SetTimeline(&timeline_);
  remote_->SetDebugger(&monitor->debugger());
  Dock(monitor, "z80Monitor");
  // A break brings the monitor forward, and the status bar says why too.
  monitor->comeForward = [this, monitor](const QString& why) {
    ShowTool(monitor);
    status_->ShowNotice(why);
  };
}

void MainWindow::SetHwMonitor(QWidget* monitor) {
  hwMonitor_ = monitor;
  Dock(monitor, "hwMonitor");
}

void MainWindow::OnFrame() {
  media_->Frame();
  picture_->FrameDone();
  typist_.Frame(m_, ++frames_);
  if (skipped_ && typist_.Idle()) ReportSkipped();
  while (paused_ && m_.cpu.running == 1) {
    // Returns as soon as any event has run; the redraw timer ticks every 18 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void MainWindow::PasteText(const QString& text) {
  skipped_ += typist_.Type(text.toStdString(), frames_ + 1);
  if (skipped_ && typist_.Idle()) ReportSkipped();
  ReturnFocus();
}

// A notice, not a box: the machine types on while it is shown.
void MainWindow::ReportSkipped() {
  const int n = std::exchange(skipped_, 0);
  const QString text = n == 1 ? tr("1 character has no key on the machine and was not typed.")
                               : tr("%1 characters have no key on the machine and were not typed.").arg(n);
  status_->ShowNotice(tr("Paste text") + ": " + text);
}

int MainWindow::scale() const { return static_cast<int>(std::floor(surface_->scaleY * devicePixelRatioF() + 1e-9)); }

QSize MainWindow::pictureSize() const {
  return QSize(qRound(kPictureWidth * surface_->scaleX), qRound(kPictureHeight * surface_->scaleY));
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only now are the menu bar's and status bar's heights and the frame known.
  if (!std::exchange(shownOnce_, true)) FitWindow();
}

void MainWindow::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 1, kMaxZoom);
  menu_.zoom[zoom_]->setChecked(true);
  Settings().setValue(kZoomSetting, zoom_);
  FitWindow();
  ReturnFocus();
}

// What the window needs besides the screen: menu bar, status bar, docks.
QSize MainWindow::ChromeSize() const {
  if (isVisible() && stage_->size() != QSize(0, 0) && size().height() > stage_->height())
    return size() - stage_->size();
  return QSize(0, menuBar()->sizeHint().height() + status_->sizeHint().height());
}

int MainWindow::LargestFittingZoom() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return 1;
  const qreal dpr = devicePixelRatioF();
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize room = s->availableGeometry().size() - frame - ChromeSize();
  for (int z = kMaxZoom; z > 1; --z)
    if (kPictureWidth * z / dpr <= room.width() && kPictureHeight * z / dpr <= room.height()) return z;
  return 1;
}

void MainWindow::UpdateZoomItems() {
  const int largest = LargestFittingZoom();
  for (int z = 1; z <= kMaxZoom; ++z) menu_.zoom[z]->setEnabled(z <= largest);
}

// The window sized for the zoom: the whole surface at that multiple where
// the screen's available area has room for it, else as much of its border
// as fits around the picture; and moved back inside the area.
void MainWindow::FitWindow() {
  const qreal dpr = devicePixelRatioF();
  stage_->wanted = QSize(qCeil(kSurfaceWidth * zoom_ / dpr), qCeil(kSurfaceHeight * zoom_ / dpr));
  UpdateZoomItems();
  if (isFullScreen() || isMaximized()) return;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect available = s->availableGeometry();
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize chrome = ChromeSize();
  const QSize stage = stage_->wanted.boundedTo(available.size() - frame - chrome).expandedTo(stage_->minimumSize());
  resize(stage + chrome);
  QRect outer(frameGeometry().topLeft(), size() + frame);
  if (!available.contains(outer)) {
    outer.moveLeft(std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width())));
    outer.moveTop(std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height())));
    move(outer.topLeft());
  }
  ApplyScale();
}

void MainWindow::SetFullScreen(bool on) {
  if (on == isFullScreen()) return;
  if (on) {
    hiddenForFullScreen_.clear();
    for (QDockWidget* d : std::as_const(docks_))
      if (d->isVisible() && !d->isFloating()) {
        hiddenForFullScreen_ << d;
        d->hide();
      }
    menuBar()->hide();
    status_->hide();
    showFullScreen();
  } else {
    showNormal();
    menuBar()->show();
    status_->show();
    for (QDockWidget* d : std::as_const(hiddenForFullScreen_)) d->show();
    hiddenForFullScreen_.clear();
    QTimer::singleShot(0, this, &MainWindow::FitWindow);
  }
  menu_.fullScreen->setChecked(on);
  ApplyScale();
  ReturnFocus();
}

void MainWindow::ShowMenuAtTop(int y) {
  if (!isFullScreen()) return;
  if (y <= kMenuEdge && menuBar()->isHidden())
    menuBar()->show();
  else if (y > menuBar()->height() && !menuBar()->isHidden() && !menuBar()->activeAction())
    menuBar()->hide();
}

// The multiple from the room the stage has, counted in physical pixels.
void MainWindow::ApplyScale() {
  if (!picture_ || !status_) return;  // still being built
  const qreal dpr = devicePixelRatioF();
  const bool fill = menu_.fill->isChecked();
  const double aspect = menu_.pixelAspect->isChecked() ? kPixelAspect : 1.0;
  const double roomX = stage_->width() * dpr / (kPictureWidth * aspect), roomY = stage_->height() * dpr / kPictureHeight;
  double n = std::min(roomX, roomY);
  if (!fill) n = std::max(1.0, std::floor(n + 1e-9));
  const double sy = n / dpr, sx = n * aspect / dpr;
  if (sx != surface_->scaleX || sy != surface_->scaleY) {
    surface_->SetScale(sx, sy);
    picture_->SetScale(sx, sy);
    picture_->move(qRound(kPictureLeft * sx), qRound(kPictureTop * sy));
  }
  surface_->move((stage_->width() - surface_->width()) / 2, (stage_->height() - surface_->height()) / 2);
  filePanel_->move((stage_->width() - filePanel_->width()) / 2,
                   std::clamp((stage_->height() - filePanel_->height()) / 2, 0, 100));
}

void MainWindow::ReturnFocus() {
  activateWindow();
  picture_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ReleaseKeys() { picture_->ReleaseKeys(); }

// The marks follow the machine's options also where no toggle set them (a
// loaded state brings its own).
void MainWindow::ShowOptionMarks() {
  for (auto [a, field] : menu_.options)
    if (a->isChecked() != m_.options.*field) a->setChecked(m_.options.*field);
}

QAction* MainWindow::AddOption(QMenu* menu, const QString& path, bool Options::*field) {
  QAction* a = AddItem(menu, path, nullptr, true, m_.options.*field);
  menu_.options.emplace_back(a, field);
  return a;
}

void MainWindow::Redraw() {
  ShowOptionMarks();
  historyBar_->Refresh();
  if (m_.options.monitorScreen) {  // the Z80 monitor's "Screen" box
    picture_->SetPictureHeight(PictureHeight(m_));
    RenderPicture(m_);
  }
  picture_->update();
  if (m_.options.monitorBorder) BorderDraw();  // and its "Border" box
}

void MainWindow::BorderDraw() {
  // Only the bands whose colour changed are drawn and repainted: a steady
  // border costs nothing per redraw.
  QImage& img = surface_->image;
  int first = kBorderSlots, last = -1;
  for (int s = 0; s < kBorderSlots; ++s) {
    const QRgb colour = 0xFF000000u | m_.video.border[s];
    if (reinterpret_cast<const QRgb*>(img.constScanLine(std::min(2 * s, img.height() - 1)))[0] == colour) continue;
    for (int row = 2 * s; row < 2 * s + 2 && row < img.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
      std::fill(line, line + img.width(), colour);
    }
    first = std::min(first, s), last = s;
  }
  const double z = surface_->scaleY;
  if (last >= 0)
    surface_->update(0, static_cast<int>(2 * first * z), surface_->width(), qCeil(2 * (last - first + 1) * z) + 1);
  BorderDrawn(m_);
}

void MainWindow::CheckDisplayDepth() {
  // An X server's 24-bit visual is the true-colour display the frame image needs.
  const QScreen* s = screen();
  if (s && s->depth() < 24)
    m_.host->Message("Screen Color Depth Error! Set to 32 bits/pixel!", "Screen Error!", Icon::Critical);
}

void MainWindow::SaveLayout() { Settings().setValue(kLayoutSetting, saveState()); }

void MainWindow::closeEvent(QCloseEvent* e) {
  // The close is never cancelled, also not from inside a running machine
  // loop, unless the user keeps a disk's unsaved writes.
  if (!media_->ConfirmDiskChange()) {
    e->ignore();
    return;
  }
  e->accept();
  SaveLayout();
  recording_->Stop();  // the files are complete before the program ends
  StopSound(m_);
  endProgram(0);
}

QString MainWindow::Screenshot(const QString& folder) {
  QString dir = folder;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  QDir().mkpath(dir);
  const QString stem = "KAVRILON-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  QString path = QDir(dir).filePath(stem + ".png");
  for (int n = 2; QFileInfo::exists(path); ++n) path = QDir(dir).filePath(QString("%1-%2.png").arg(stem).arg(n));
  const std::vector<uint32_t> pixels = ComposeSurface(m_);
  const std::string failed = WritePng(path.toStdString(), pixels.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth);
  if (!failed.empty()) {
    status_->ShowNotice(QString::fromStdString(WriteFailure(path.toStdString(), failed)));
    return {};
  }
  status_->ShowNotice(tr("Screenshot saved: %1").arg(path));
  return path;
}

void MainWindow::OpenFile(const QString& path) {
  const bool disk = path.endsWith(".dsk", Qt::CaseInsensitive);
  // Another disk, or a whole state with its own, replaces drive A's unsaved writes.
  if ((disk || path.endsWith(kStateExtension, Qt::CaseInsensitive)) && !media_->ConfirmDiskChange()) {
    ReturnFocus();
    return;
  }
  const MediaResult result = OpenMediaFile(m_, path.toStdString());
  if (result == MediaResult::Done) {
    AddRecent(QFileInfo(QString::fromStdString(MachinePath(m_, path.toStdString()))).absoluteFilePath());
    status_->ShowNotice(tr("Opened %1").arg(QFileInfo(path).fileName()));
    if (path.endsWith(".cas", Qt::CaseInsensitive)) CassetteLoaded();
    if (tape_ && path.endsWith(".wav", Qt::CaseInsensitive)) tape_->ShowPlayFile();
    if (disk) items_.value("Options/Floppy")->setChecked(m_.options.floppy);
  }
  ReturnFocus();
}

QStringList MainWindow::RecentFiles() const { return Settings().value(kRecentSetting).toStringList(); }

void MainWindow::AddRecent(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kRecentFiles) files.removeLast();
  Settings().setValue(kRecentSetting, files);
  FillRecentMenu();
}

void MainWindow::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList files = RecentFiles();
  for (const QString& file : files) {
    QAction* a = recentMenu_->addAction(QFileInfo(file).fileName());
    a->setToolTip(file);
    a->setData(file);
    connect(a, &QAction::triggered, this, [this, file] { OpenFile(file); });
  }
  recentMenu_->setEnabled(!files.isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) e->acceptProposedAction();
}

// A dropped file opens at once, between two frames like a menu command.
void MainWindow::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  e->acceptProposedAction();
  OpenFile(urls.first().toLocalFile());
}

QString MainWindow::RomFolderShown() const {
  return QDir(QString::fromStdString(m_.romDir.empty() ? (m_.dir.empty() ? "." : m_.dir) : m_.romDir)).absolutePath();
}

// A folder that lacks a file of the set in use (or hbf.rom with "Floppy")
// is refused with the file's name; the machine keeps the set it had.
void MainWindow::ChooseRomFolder() {
  const QString folder = pickFolder(tr("ROM folder"), RomFolderShown());
  if (folder.isEmpty()) return;
  const std::string before = std::exchange(m_.romDir, folder.toStdString());
  if (const std::optional<std::string> missing = MissingRomFile(m_)) {
    m_.romDir = before;
    m_.host->Message(*missing + "\n" + tr("%1 does not hold the machine's ROM files; the ROM folder stays %2.")
                                            .arg(folder, RomFolderShown())
                                            .toStdString(),
                     "Error", Icon::Warning);
    return;
  }
  KeepRomFolder(folder);
  HardwareReset(m_);
  status_->ShowNotice(tr("ROM set from %1").arg(folder));
  ReturnFocus();
}

// Options / Language: kept in the settings, spoken from the next start on.
void MainWindow::BuildLanguageItems(QMenu* options) {
  QMenu* menu = options->addMenu(tr("Language"));
  auto* group = new QActionGroup(this);
  const QString kept = QSettings("kavrilon2", "kavrilon2").value(kLanguageSetting).toString();
  auto add = [&](const QString& code, const QString& caption) {
    QAction* a = AddItem(menu, "Options/Language/" + (code.isEmpty() ? QString("auto") : code),
                         [this, code] {
                           QSettings("kavrilon2", "kavrilon2").setValue(kLanguageSetting, code);
                           status_->ShowNotice(tr("The language changes at the next start."));
                         },
                         true, code == kept);
    a->setText(caption);
    group->addAction(a);
  };
  add("", tr("As the system's"));
  for (const Language& l : kLanguages) add(l.code, l.name);
  if (!group->checkedAction()) group->actions().first()->setChecked(true);
}
