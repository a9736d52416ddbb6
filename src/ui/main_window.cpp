#include "ui/main_window.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "core/host.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "platform/program_end.h"
#include "ui/assembler_window.h"
#include "ui/help_panel.h"
#include "ui/saa_panel.h"
#include "ui/screen_picture.h"
#include "ui/z80_monitor.h"
#include "video/renderer.h"

namespace {
constexpr QRgb kBackground = qRgb(64, 64, 64);  // shows where no band has been drawn yet
constexpr int kRedrawMs = 18;
}  // namespace

// The window's own drawing surface: persistent, so the bands drawn at a
// redraw survive any repaint until the next redraw.
class MainWindow::Surface : public QWidget {
 public:
  explicit Surface(QWidget* parent) : QWidget(parent), image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32) {
    image.fill(kBackground);
    setFixedSize(kSurfaceWidth, kSurfaceHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  QImage image;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.drawImage(e->rect(), image, e->rect());
  }
};

MainWindow::MainWindow(Machine& m, QWidget* parent) : QMainWindow(parent), m_(m) {
  endProgram = [](int status) { EndProgram(status); };
  setWindowTitle("KAVRILON");
  setWindowIcon(ProgramIcon(32));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  surface_ = new Surface(this);
  setCentralWidget(surface_);
  picture_ = new ScreenPicture(m_, surface_);
  picture_->move(kPictureLeft, kPictureTop);
  help_ = new HelpPanel(surface_);
  help_->setGeometry(0, 0, kSurfaceWidth, kSurfaceHeight);
  help_->hide();

  menuBar()->setNativeMenuBar(false);  // the surface's geometry must not depend on the desktop
  BuildMenus();
  layout()->setSizeConstraint(QLayout::SetFixedSize);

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
  // Items whose windows and media are not here yet exist with no handler.
  QMenu* file = menuBar()->addMenu("File");
  AddItem(file, "File/Load cas", nullptr);
  AddItem(file, "File/Save cas", nullptr);
  file->addSeparator();
  AddItem(file, "File/Load Snap", nullptr);
  AddItem(file, "File/Save Snap", nullptr);
  file->addSeparator();
  AddItem(file, "File/Load CRT", nullptr);
  AddItem(file, "File/Unload", nullptr);

  AddCommand("Reset", [this] {
    ResetCommand(m_);
    ReturnFocus();
  });
  AddCommand("Reset2", [this] {
    Reset2Command(m_);
    ReturnFocus();
  });

  QMenu* options = menuBar()->addMenu("Options");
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
        m_.options.floppy = items_.value("Options/Floppy")->isChecked();
        for (const char* speed : {"Speed/Pause", "Speed/Normal", "Speed/Fast"}) items_.value(speed)->setChecked(false);
        m_.options.fast = false;
        Reset2Command(m_);
        ReturnFocus();
      },
      true, o.floppy);
  AddItem(
      options, "Options/Basic 2.2",
      [this] {
        m_.options.basic22 = items_.value("Options/Basic 2.2")->isChecked();
        HardwareReset(m_);
        ReturnFocus();
      },
      true, o.basic22);

  QMenu* speed = menuBar()->addMenu("Speed");
  for (const char* caption : {"Pause", "Slow", "Normal", "Fast"}) {
    const QString path = QString("Speed/") + caption;
    AddItem(speed, path, [this, path] { Speed(items_.value(path)); }, true);
  }
  items_.value("Speed/Pause")->setEnabled(false);
  items_.value("Speed/Slow")->setEnabled(false);
  items_.value("Speed/Normal")->setChecked(!o.fast);
  items_.value("Speed/Fast")->setChecked(o.fast);

  QMenu* view = menuBar()->addMenu("View");
  AddItem(view, "View/TVC monitor", [this] { ReturnFocus(); });
  AddItem(view, "View/Z80 monitor", [this] {
    if (z80Monitor_) z80Monitor_->show();
    ReturnFocus();
  });
  AddItem(view, "View/Assembler", [this] {
    // Closing the window destroys it; the next command makes a fresh one.
    if (!assembler_)
      assembler_ = new AssemblerWindow(m_, [this] {
        if (z80Monitor_) z80Monitor_->Redraw();
      });
    assembler_->show();
    assembler_->raise();
  });
  AddItem(view, "View/Debugger", nullptr)->setEnabled(false);
  AddItem(view, "View/SAA1099", [this] {
    if (saaPanel_) saaPanel_->show();
  });
  for (const char* caption : {"Printer", "Serial", "Tape"}) AddItem(view, QString("View/") + caption, nullptr);

  AddCommand("Help", [this] {
    help_->setVisible(!help_->isVisible());
    if (help_->isVisible()) help_->raise();
  });
}

// Every speed item inverts its own mark and clears the others'; only
// "Fast" reaches the machine. Pause (never enabled) would check Normal.
void MainWindow::Speed(QAction* chosen) {
  const bool pause = chosen == items_.value("Speed/Pause");
  for (const char* caption : {"Speed/Pause", "Speed/Slow", "Speed/Normal", "Speed/Fast"}) {
    QAction* a = items_.value(caption);
    if (a != chosen) a->setChecked(false);
  }
  if (pause) {
    chosen->setChecked(false);
    items_.value("Speed/Normal")->setChecked(true);
  }
  m_.options.fast = items_.value("Speed/Fast")->isChecked();
  ReturnFocus();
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
  if (m_.options.monitorBorder) {  // and its "Border" box
    BorderDraw();
    surface_->update();
  }
}

void MainWindow::BorderDraw() {
  QImage& img = surface_->image;
  for (int s = 0; s < kBorderSlots; ++s) {
    const QRgb colour = 0xFF000000u | m_.video.border[s];
    for (int row = 2 * s; row < 2 * s + 2 && row < img.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
      std::fill(line, line + img.width(), colour);
    }
  }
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
  endProgram(0);
}
