/*
 * Builds a window of small labels from the table of monitor rows and keeps it in step with the
 * running machine. A timer calls Tick, which asks RowLook for each row's text and colour and
 * touches only the labels that changed, then redraws the two sound traces. rowWidgets_ and
 * shownBack_ are filled in the order of MonitorRows(), and Tick relies on that shared index. The
 * two interrupt boxes work the other way, writing into the machine's options, and ResetSettings
 * puts them and the log back to their start.
 */
#include "ui/hw_monitor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "core/machine.h"
#include "devices/devices.h"
#include "sound/tone.h"
#include "ui/hw_monitor_rows.h"

namespace {

constexpr int kWidth = 610, kHeight = 579;
constexpr int kTickMs = 20;
constexpr int kLogLimit = 100;
constexpr int kFieldHeight = 16;
const QColor kGrey(192, 192, 192);

// The ink follows the lightness, half the sum of the largest and smallest component: pure red has
// 127 and gets black ink, a dark blue of 0, 0, 128 has 64 and gets white.
void Paint(QLabel* l, const QColor& back) {
  const QColor b = back.isValid() ? back : kGrey;  // the button colour of the grey window
  const QColor ink = b.lightness() < 100 ? Qt::white : Qt::black;
  l->setStyleSheet(
      QString("background-color: %1; color: %2; border: 1px solid #808080; font-size: 7pt;").arg(b.name(), ink.name()));
}

}  // namespace

TraceView::TraceView(QColor line, QWidget* parent) : QWidget(parent), line_(line) {
  setFixedSize(180, 29);
  // Tells Qt not to clear the background first, so paintEvent must fill the whole box itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TraceView::SetPoints(std::vector<QPointF> points) {
  points_ = std::move(points);
  update();
}

void TraceView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(line_);
  if (points_.size() > 1) p.drawPolyline(points_.data(), static_cast<int>(points_.size()));
}

HwMonitor::HwMonitor(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
  setWindowTitle("HW Monitor");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kGrey);
  pal.setColor(QPalette::Button, kGrey);
  setPalette(pal);
  QFont f = font();
  f.setPointSize(7);
  setFont(f);
  Build();

  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &HwMonitor::Tick);
  timer_->start();
}

void HwMonitor::Build() {
  QGroupBox* frames[static_cast<int>(MonitorFrame::Count)];
  for (int i = 0; i < static_cast<int>(MonitorFrame::Count); ++i) {
    const FrameGeom& g = kMonitorFrames[i];
    frames[i] = new QGroupBox(g.caption, this);
    frames[i]->setObjectName(g.caption);
    frames[i]->setGeometry(g.x, g.y, g.w, g.h);
  }
  for (const MonitorRow& r : MonitorRows()) {
    QWidget* frame = frames[static_cast<int>(r.frame)];
    auto* l = new QLabel(frame);
    l->setObjectName(r.key);
    l->setAlignment(Qt::AlignCenter);
    if (r.kind == FieldKind::Lamp) {
      l->setText(r.caption);
      l->setGeometry(r.x, r.y, r.w, kFieldHeight);
      Paint(l, kUnlit);
    } else {
      if (r.captionWidth > 0) {
        auto* c = new QLabel(r.caption, frame);
        c->setGeometry(r.x, r.y, r.captionWidth, kFieldHeight);
      }
      // A captioned box splits its width: x 6, w 140 and a caption of 86 put the value at x 92, 54
      // wide.
      l->setGeometry(r.x + r.captionWidth, r.y, r.w - r.captionWidth, kFieldHeight);
      Paint(l, kWhite);
    }
    fields_.insert(r.key, l);
    rowWidgets_.push_back(l);
    shownBack_.push_back(r.kind == FieldKind::Lamp ? kUnlit : kWhite);
  }

  // The four pages head the columns of the bank lamps.
  QWidget* memory = frames[static_cast<int>(MonitorFrame::Memory)];
  for (int page = 0; page < 4; ++page) {
    auto* h = new QLabel(QString::number(page), memory);
    h->setAlignment(Qt::AlignCenter);
    h->setGeometry(10 + page * 72, 13, 66, 16);
  }

  QWidget* crt = frames[static_cast<int>(MonitorFrame::Crt)];
  intEnable_ = new QCheckBox("Int enable", crt);
  intEnable_->setObjectName("Int enable");
  intEnable_->setGeometry(6, 192, 120, 18);
  connect(intEnable_, &QCheckBox::toggled, this, [this](bool on) { m_.options.crtIntEnable = on; });

  QWidget* sound = frames[static_cast<int>(MonitorFrame::Sound)];
  intEnabled_ = new QCheckBox("Int enabled", sound);
  intEnabled_->setObjectName("Int enabled");
  intEnabled_->setGeometry(140, 66, 90, 18);
  connect(intEnabled_, &QCheckBox::toggled, this, [this](bool on) { m_.options.soundIntEnabled = on; });
  auto* record = new QCheckBox("Record", sound);
  record->setObjectName("Record");
  record->setGeometry(230, 66, 64, 18);
  record->setStyleSheet("QCheckBox:disabled { color: #606060; }");
  record->setEnabled(false);
  upper_ = new TraceView(Qt::green, sound);
  upper_->move(6, 90);
  lower_ = new TraceView(QColor(255, 255, 192), sound);
  lower_->move(6, 124);

  QWidget* disk = frames[static_cast<int>(MonitorFrame::DiskInfo)];
  log_ = new QListWidget(disk);
  log_->setObjectName("FDD command log");
  log_->setGeometry(6, 70, 230, 176);
  log_->setStyleSheet("QListWidget { background-color: black; color: #00ff00; }");
  auto* clear = new QPushButton("Clear", disk);
  clear->setObjectName("Clear");
  clear->setGeometry(240, 70, 52, 22);
  connect(clear, &QPushButton::clicked, log_, &QListWidget::clear);

  // Last, because it uses the boxes and the log made above.
  ResetSettings();
}

void HwMonitor::ResetSettings() {
  intEnable_->setChecked(true);
  intEnabled_->setChecked(true);
  // toggled is sent only when a box changes, so a box already checked would not write its option;
  // this line sets both in any case.
  m_.options.crtIntEnable = m_.options.soundIntEnabled = true;
  log_->clear();
  log_->addItem(kFdcLogHeader);
}

void HwMonitor::AddLogLine(const QString& line) { log_->addItem(line); }

void HwMonitor::Tick() {
  // Before the visibility test, as the log can keep growing while the window is hidden.
  if (log_->count() > kLogLimit) log_->clear();
  if (!isVisible()) return;
  const auto& rows = MonitorRows();
  MachineViews views(m_);
  for (size_t i = 0; i < rows.size(); ++i) {
    const FieldLook look = RowLook(rows[i], views, m_);
    QLabel* l = rowWidgets_[i];
    // No text means the label keeps what it shows, as lamps do with their caption.
    if (look.text && l->text() != *look.text) l->setText(*look.text);
    // A style sheet costs a restyle: only a changed colour pays it.
    if (shownBack_[i] != look.back) {
      shownBack_[i] = look.back;
      Paint(l, look.back);
    }
  }
  UpdateTraces();
}

void HwMonitor::UpdateTraces() {
  std::vector<QPointF> upper, lower;
  const auto slice = ToneSlice(m_);
  // Sample i lands at x = i / 2.5, so 450 samples fill the 180 pixels. y grows downward, so a
  // higher level draws higher: a value of 70 gives y 28 here and 13 in the lower trace.
  for (size_t i = 0; i < slice.size(); ++i) upper.emplace_back(i / 2.5, 38 - slice[i] / 7.0);
  for (size_t i = 0; i < m_.sound.slotLevels.size(); ++i) lower.emplace_back(i / 2.5, 23 - m_.sound.slotLevels[i] / 7.0);
  upper_->SetPoints(std::move(upper));
  lower_->SetPoints(std::move(lower));
}

void HwMonitor::closeEvent(QCloseEvent* e) {
  // Closing only hides the window, and the reset turns both interrupts back on in the emulation if
  // the user had switched them off.
  e->ignore();
  hide();
  ResetSettings();
}
