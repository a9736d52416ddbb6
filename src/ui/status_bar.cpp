/*
 * Shows the machine's state in a row of labels, partly pushed in by callers and partly polled.
 * Notices, recordings, break reasons and the serial state change only when their setters are
 * called. Speed, run state, tape and disk are read from the machine by Refresh, on a timer and
 * once at construction. Speed and disk activity come from comparing the machine with values kept
 * from an earlier look, so Refresh both draws and moves those baselines.
 */
#include "ui/status_bar.h"

#include <QLabel>
#include <QTimer>
#include <array>

#include "core/machine.h"
#include "media/floppy.h"
#include "media/tape.h"

namespace {
// One frame is 62500 / 3125000 s = 20 ms, so full speed reads as 50 fps.
constexpr double kMachineHz = 3125000.0;
constexpr double kFrameTStates = 62500.0;
constexpr int kRefreshMs = 500;
}  // namespace

StatusBar::StatusBar(Machine& m, QWidget* parent) : QStatusBar(parent), m_(m) {
  setObjectName("statusBar");
  setSizeGripEnabled(false);
  // The notice takes what room is left; the machine's state keeps its places on the right.
  notice_ = new QLabel(this);
  notice_->setObjectName("notice");
  addWidget(notice_, 1);
  // Permanent widgets line up in the order they are added, so these calls set the order from left
  // to right.
  recording_ = Field("recording", 0);
  recording_->hide();
  break_ = Field("break", 0);
  serial_ = Field("serial", 0);
  disk_ = Field("disk", 36);
  tape_ = Field("tape", 0);
  state_ = Field("state", 48);
  speed_ = Field("speed", 110);
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, &StatusBar::Refresh);
  timer_->start();
  // The baseline must be set before the first Refresh, which measures against it. The two
  // callbacks are still unset at that point, and Refresh allows for that.
  lastTime_ = std::chrono::steady_clock::now();
  lastCycles_ = m_.cpu.cycleTotal;
  Refresh();
}

// The bar owns the label. A minimum width keeps the neighbours still while short texts come and
// go; 0 lets the text decide.
QLabel* StatusBar::Field(const QString& name, int minWidth) {
  auto* label = new QLabel(this);
  label->setObjectName(name);
  label->setMinimumWidth(minWidth);
  addPermanentWidget(label);
  return label;
}

void StatusBar::ShowNotice(const QString& text) {
  notice_->setText(text);
  notice_->setToolTip(text);
}

void StatusBar::ShowRecording(const QString& text) {
  recording_->setText(text);
  recording_->setVisible(!text.isEmpty());
}

void StatusBar::ShowBreak(const QString& reason) { break_->setText(reason); }

void StatusBar::SetSerial(const QString& device, bool open) {
  serial_->setText((open ? tr("%1 open") : tr("%1 closed")).arg(device));
}

void StatusBar::Refresh() {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - lastTime_).count();
  const uint64_t cycles = m_.cpu.cycleTotal;
  // Calls 50 ms or less apart keep the last speed and the old baseline, so their cycles count in
  // the next longer interval instead of giving a jumpy figure.
  if (seconds > 0.05) {
    // A reset may set the total back: that interval counts as no progress.
    const double ran = cycles >= lastCycles_ ? static_cast<double>(cycles - lastCycles_) : 0.0;
    // For example, 1562500 cycles in 0.5 s is 3125000 per second: 100 %, and 25 frames in half a
    // second, 50 fps.
    percent_ = ran / seconds / kMachineHz * 100.0;
    const double fps = ran / kFrameTStates / seconds;
    speed_->setText(tr("%1 % %2 fps").arg(percent_, 0, 'f', 0).arg(fps, 0, 'f', 0));
    lastTime_ = now;
    lastCycles_ = cycles;
  }
  // An unset callback counts as not paused. Paused takes precedence over Fast.
  const bool isPaused = machinePaused && machinePaused();
  state_->setText(isPaused ? tr("Paused") : m_.options.fast ? tr("Fast") : QString());
  const bool motor = TapeView(m_).NumberOf("motorA") != 0;
  // Pads with zeros to three digits, 7 as "007"; a longer number is not cut.
  const QString counter = QString("%1").arg(tapeCounter ? tapeCounter() : 0, 3, 10, QChar('0'));
  tape_->setText(motor ? tr("Tape %1 motor").arg(counter) : tr("Tape %1").arg(counter));
  // The controller was busy, or moved, since the last look.
  const DeviceView f = FloppyView(m_);
  // Work that starts and ends between two refreshes leaves the busy bit clear, but shows as a
  // change in one of these values.
  const std::array<int64_t, 4> seen = {f.NumberOf("sector"), f.NumberOf("track"), f.NumberOf("command"),
                                       f.NumberOf("counter")};
  const bool active = m_.options.floppy && ((f.NumberOf("status") & 1) || seen != lastSeen_);
  // Updated even with the floppy option off, so old changes do not light the field when it is
  // switched on.
  lastSeen_ = seen;
  disk_->setText(active ? tr("Disk") : QString());
}

// The getters read the labels themselves, so they return the text as last set.
QString StatusBar::notice() const { return notice_->text(); }
QString StatusBar::speedText() const { return speed_->text(); }
QString StatusBar::stateText() const { return state_->text(); }
QString StatusBar::tapeText() const { return tape_->text(); }
QString StatusBar::diskText() const { return disk_->text(); }
QString StatusBar::serialText() const { return serial_->text(); }
QString StatusBar::breakText() const { return break_->text(); }
QString StatusBar::recordingText() const { return recording_->text(); }
