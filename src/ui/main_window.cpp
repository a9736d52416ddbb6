#include "ui/main_window.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/host.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "media/cartridge.h"
#include "media/media_files.h"
#include "ui/file_panel.h"
#include "platform/program_end.h"
#include "sound/tone.h"
#include "ui/assembler_window.h"
#include "ui/help_panel.h"
#include "ui/screen_picture.h"
#include "ui/tape_window.h"
#include "ui/tool_placement.h"
#include "ui/z80_monitor.h"
#include "video/renderer.h"

namespace {
constexpr QRgb kBackground = qRgb(64, 64, 64);  // shows where no band has been drawn yet
constexpr int kRedrawMs = 18;
constexpr int kMaxZoom = 3;
const char kZoomSetting[] = "view/zoom";
}  // namespace

// The window's own drawing surface: persistent, so the bands drawn at a
// redraw survive any repaint until the next redraw. It is drawn at a whole
// multiple, nearest-neighbour; the image itself stays 575 x 577.
class MainWindow::Surface : public QWidget {
 public:
  explicit Surface(QWidget* parent) : QWidget(parent), image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32) {
    image.fill(kBackground);
    SetScale(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetScale(int s) {
    scale = s;
    setFixedSize(kSurfaceWidth * s, kSurfaceHeight * s);
    update();
  }
  QImage image;
  int scale = 1;
  bool paused = false;  // shows the "Paused" mark in the top band

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (scale == 1)
      p.drawImage(e->rect(), image, e->rect());
    else
      p.drawImage(rect(), image);
    if (paused) {
      const QRect mark(kPictureLeft * scale, 4 * scale, 64 * scale, 24 * scale);
      p.fillRect(mark, Qt::black);
      p.setPen(Qt::white);
      QFont f = font();
      f.setPixelSize(14 * scale);
      p.setFont(f);
      p.drawText(mark, Qt::AlignCenter, "Paused");
    }
  }
};

// The central widget: black, with the surface centred on it; in a window
// it is exactly the surface's size.
class MainWindow::Stage : public QWidget {
 public:
  Stage(MainWindow* owner) : QWidget(owner), owner_(owner) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { owner_->ApplyScale(); }

 private:
  MainWindow* owner_;
};

MainWindow::MainWindow(Machine& m, QWidget* parent) : QMainWindow(parent), m_(m) {
  endProgram = [](int status) { EndProgram(status); };
  setWindowTitle("KAVRILON");
  setWindowIcon(ProgramIcon(32));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  stage_ = new Stage(this);
  setCentralWidget(stage_);
  surface_ = new Surface(stage_);
  picture_ = new ScreenPicture(m_, surface_);
  picture_->move(kPictureLeft, kPictureTop);
  help_ = new HelpPanel(surface_);
  help_->setGeometry(0, 0, kSurfaceWidth, kSurfaceHeight);
  help_->hide();
  stage_->setFixedSize(surface_->size());
  filePanel_ = new FilePanel(m_, surface_);
  filePanel_->move((kSurfaceWidth - filePanel_->width()) / 2, 100);
  filePanel_->done = [this] { ReturnFocus(); };
  setAcceptDrops(true);

  menuBar()->setNativeMenuBar(false);  // the surface's geometry must not depend on the desktop
  BuildMenus();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  zoom_ = std::clamp(QSettings("kavrilon2", "kavrilon2").value(kZoomSetting, 1).toInt(), 1, kMaxZoom);
  items_.value(QString("View/Zoom %1x").arg(zoom_))->setChecked(true);
  ApplyScale();

  redrawTimer_ = new QTimer(this);
  redrawTimer_->setInterval(kRedrawMs);
  connect(redrawTimer_, &QTimer::timeout, this, &MainWindow::Redraw);
  redrawTimer_->start();
  picture_->setFocus();
}

const QImage& MainWindow::surface() const { return surface_->image; }
AssemblerWindow* MainWindow::assembler() const { return assembler_; }

QAction* MainWindow::AddItem(QMenu* menu, const QString& path, std::function<void()> handler, bool checkable,
                             bool checked) {
  QAction* a = menu->addAction(path.section('/', 1));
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
  Options& o = m_.options;
  // Items whose windows are not here yet exist with no handler.
  QMenu* file = menuBar()->addMenu("&File");
  auto panel = [this](FilePanel::Command command) { return [this, command] { filePanel_->Open(command); }; };
  AddItem(file, "File/Load cas", panel(FilePanel::Command::LoadCas));
  AddItem(file, "File/Save cas", panel(FilePanel::Command::SaveCas));
  file->addSeparator();
  AddItem(file, "File/Load Snap", panel(FilePanel::Command::LoadSnap));
  AddItem(file, "File/Save Snap", panel(FilePanel::Command::SaveSnap));
  file->addSeparator();
  AddItem(file, "File/Load CRT", panel(FilePanel::Command::LoadCrt));
  AddItem(file, "File/Unload", [this] {
    filePanel_->hide();
    UnloadCRT(m_);
    ReturnFocus();
  });

  QMenu* edit = menuBar()->addMenu("&Edit");
  AddItem(edit, "Edit/Paste text", [this] { PasteText(QGuiApplication::clipboard()->text()); });

  AddCommand("Reset", [this] {
    ResetCommand(m_);
    ReturnFocus();
  });
  AddCommand("Reset2", [this] {
    Reset2Command(m_);
    ReturnFocus();
  });

  QMenu* options = menuBar()->addMenu("&Options");
  // A toggle writes the machine's option; the machine reads it when it next runs.
  auto toggle = [this](bool Options::*field, const QString& path) {
    return [this, field, path] {
      m_.options.*field = items_.value(path)->isChecked();
      ReturnFocus();
    };
  };
  AddItem(options, "Options/Screen BW", toggle(&Options::screenBW, "Options/Screen BW"), true, o.screenBW);
  AddItem(options, "Options/Screen noise", toggle(&Options::screenNoise, "Options/Screen noise"), true,
          o.screenNoise);
  AddItem(options, "Options/Sound", toggle(&Options::sound, "Options/Sound"), true, o.sound);
  AddItem(options, "Options/Sound SAA1099", [this] {
    if (startPlayer) startPlayer();
    ReturnFocus();
  });
  AddItem(
      options, "Options/Floppy",
      [this] {
        if (ChangeRomOption(&Options::floppy, "Options/Floppy")) {
          for (const char* speed : {"Speed/Pause", "Speed/Slow", "Speed/Normal", "Speed/Fast"})
            items_.value(speed)->setChecked(false);
          ApplySpeed();
        }
        Reset2Command(m_);
        ReturnFocus();
      },
      true, o.floppy);
  AddItem(
      options, "Options/Basic 2.2",
      [this] {
        ChangeRomOption(&Options::basic22, "Options/Basic 2.2");
        HardwareReset(m_);
        ReturnFocus();
      },
      true, o.basic22);
  // Off at every start unless the command line asked for it; read by the executors' missing-opcode branches.
  AddItem(options, "Options/Full Z80", toggle(&Options::fullZ80, "Options/Full Z80"), true, o.fullZ80);

  QMenu* speed = menuBar()->addMenu("&Speed");
  for (const char* caption : {"Pause", "Slow", "Normal", "Fast"}) {
    const QString path = QString("Speed/") + caption;
    AddItem(speed, path, [this, path] { Speed(items_.value(path)); }, true);
  }
  items_.value("Speed/Slow")->setChecked(o.slow && !o.fast);
  items_.value("Speed/Normal")->setChecked(!o.fast && !o.slow);
  items_.value("Speed/Fast")->setChecked(o.fast);

  QMenu* view = menuBar()->addMenu("&View");
  // The keys come back to the screen, but the window asked for comes to the
  // front: activating this window raises it over the tool windows.
  AddItem(view, "View/TVC monitor", [this] {
    if (auto show = views_.value("TVC monitor")) show();
    ReturnFocus();
    if (hwMonitor_) hwMonitor_->raise();
  });
  AddItem(view, "View/Z80 monitor", [this] {
    if (z80Monitor_) z80Monitor_->show();
    ReturnFocus();
    if (z80Monitor_) z80Monitor_->raise();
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
      KeepPlaced(assembler_, this, "assembler");
    }
    assembler_->show();
    assembler_->raise();
  });
  AddItem(view, "View/Debugger", nullptr)->setEnabled(false);
  // These leave the focus with the window they show.
  for (const char* caption : {"Breakpoints", "Printer", "Serial", "SAA1099", "Tape"})
    AddItem(view, QString("View/") + caption, [this, caption] {
      if (auto show = views_.value(caption)) show();
    });
  BuildZoomItems(view);

  AddCommand("Help", [this] {
    help_->setVisible(!help_->isVisible());
    if (help_->isVisible()) help_->raise();
  });
}

void MainWindow::BuildZoomItems(QMenu* view) {
  view->addSeparator();
  auto* zooms = new QActionGroup(this);
  for (int z = 1; z <= kMaxZoom; ++z) {
    QAction* a = AddItem(view, QString("View/Zoom %1x").arg(z), [this, z] { SetZoom(z); }, true, z == 1);
    zooms->addAction(a);
  }
  QAction* full = AddItem(view, "View/Full screen", [this] { SetFullScreen(!isFullScreen()); }, true);
  full->setShortcut(Qt::Key_F11);
  // Escape is no key of the machine (its ESC is on End): it leaves full screen.
  leaveFullScreen_ = new QAction(this);
  leaveFullScreen_->setShortcut(Qt::Key_Escape);
  leaveFullScreen_->setEnabled(false);
  connect(leaveFullScreen_, &QAction::triggered, this, [this] { SetFullScreen(false); });
  addAction(leaveFullScreen_);
}

// Every speed item inverts its own mark and clears the others'; no mark is
// the paced normal speed.
void MainWindow::Speed(QAction* chosen) {
  for (const char* caption : {"Speed/Pause", "Speed/Slow", "Speed/Normal", "Speed/Fast"}) {
    QAction* a = items_.value(caption);
    if (a != chosen) a->setChecked(false);
  }
  ApplySpeed();
  ReturnFocus();
}

void MainWindow::SetTapeWindow(TapeWindow* tape) {
  tape_ = tape;
  tape_->focusScreen = [this] { ReturnFocus(); };
  KeepPlaced(tape, this, "tape");
}

void MainWindow::ApplySpeed() {
  m_.options.fast = items_.value("Speed/Fast")->isChecked();
  m_.options.slow = items_.value("Speed/Slow")->isChecked();
  paused_ = items_.value("Speed/Pause")->isChecked();
  surface_->paused = paused_;
  surface_->update();
}

// A ROM option set from its mark; when a file of the new set cannot be
// read, the message is shown and the option and its mark go back, so the
// reset that follows runs on the set that was there.
bool MainWindow::ChangeRomOption(bool Options::*field, const QString& path) {
  QAction* a = items_.value(path);
  m_.options.*field = a->isChecked();
  const std::optional<std::string> missing = MissingRomFile(m_);
  if (!missing) return true;
  m_.options.*field = !a->isChecked();
  a->setChecked(m_.options.*field);
  m_.host->Message(*missing, "Error", Icon::Warning);
  return false;
}

void MainWindow::SetZ80Monitor(Z80Monitor* monitor) {
  z80Monitor_ = monitor;
  KeepPlaced(monitor, this, "z80Monitor");
}

void MainWindow::SetHwMonitor(QWidget* monitor) {
  hwMonitor_ = monitor;
  KeepPlaced(monitor, this, "hwMonitor");
}

void MainWindow::OnFrame() {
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

void MainWindow::ReportSkipped() {
  const int n = std::exchange(skipped_, 0);
  m_.host->Message(std::to_string(n) + (n == 1 ? " character has" : " characters have") +
                       " no key on the machine and " + (n == 1 ? "was" : "were") + " not typed.",
                   "Paste text", Icon::Information);
}

int MainWindow::scale() const { return surface_->scale; }

void MainWindow::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 1, kMaxZoom);
  if (QAction* a = items_.value(QString("View/Zoom %1x").arg(zoom_))) a->setChecked(true);
  QSettings("kavrilon2", "kavrilon2").setValue(kZoomSetting, zoom_);
  ApplyScale();
}

void MainWindow::SetFullScreen(bool on) {
  if (on) {
    // The fixed size of the window would keep it from filling the screen.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    stage_->setMinimumSize(0, 0);
    stage_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
  } else {
    showNormal();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  }
  items_.value("View/Full screen")->setChecked(on);
  leaveFullScreen_->setEnabled(on);
  ApplyScale();
  ReturnFocus();
}

void MainWindow::ApplyScale() {
  if (!picture_) return;  // still being built
  int s = zoom_;
  if (isFullScreen())
    s = std::max(1, std::min(stage_->width() / kSurfaceWidth, stage_->height() / kSurfaceHeight));
  if (s != surface_->scale) {
    surface_->SetScale(s);
    picture_->SetScale(s);
    picture_->move(kPictureLeft * s, kPictureTop * s);
    help_->setGeometry(0, 0, surface_->width(), surface_->height());
  }
  if (!isFullScreen()) stage_->setFixedSize(surface_->size());
  surface_->move((stage_->width() - surface_->width()) / 2, (stage_->height() - surface_->height()) / 2);
}

void MainWindow::ReturnFocus() {
  activateWindow();
  picture_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Redraw() {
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
  const int z = surface_->scale;
  if (last >= 0) surface_->update(0, 2 * first * z, img.width() * z, 2 * (last - first + 1) * z);
  BorderDrawn(m_);
}

void MainWindow::CheckDisplayDepth() {
  // An X server's 24-bit visual is the true-colour display the frame image needs.
  const QScreen* s = screen();
  if (s && s->depth() < 24)
    m_.host->Message("Screen Color Depth Error! Set to 32 bits/pixel!", "Screen Error!", Icon::Critical);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // The close is never cancelled, also not from inside a running machine loop.
  e->accept();
  StopSound(m_);
  endProgram(0);
}

void MainWindow::OpenFile(const QString& path) {
  OpenMediaFile(m_, path.toStdString());
  ReturnFocus();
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
