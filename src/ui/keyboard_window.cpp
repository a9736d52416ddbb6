/*
 * Shows the machine's keyboard as a clickable picture and feeds clicks into its key matrix.
 * Painting and hit testing both take their geometry from KeyRect, so a click lands on the key seen
 * there. Key lighting is read back from the matrix at each repaint, which a timer requests every
 * 40 ms. The window's own state records just what the mouse holds, so that a release or a hide can
 * undo it.
 */
#include "ui/keyboard_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/machine.h"
#include "keyboard/keyboard.h"
#include "keyboard/machine_keys.h"

namespace {
constexpr int kQuarter = 10;  // pixels per quarter of a letter key
constexpr int kLineHeight = 44;
constexpr int kMargin = 8;
constexpr int kRefreshMs = 40;
constexpr int kLines = 5;
constexpr int kColumns = 80;  // quarters across the widest line

bool IsShift(const MachineKey& k) { return k.row == kShiftRow && k.bit == kShiftBit; }
bool Held(const Machine& m, const MachineKey& k) { return m.keyboard.matrix[k.row] & (1 << k.bit); }
}  // namespace

KeyboardWindow::KeyboardWindow(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
  setWindowTitle(tr("Keyboard"));
  setFixedSize(2 * kMargin + kColumns * kQuarter, 2 * kMargin + kLines * kLineHeight);
  refresh_ = new QTimer(this);
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  refresh_->start();
}

QRect KeyboardWindow::KeyRect(const MachineKey& key) {
  // The one-pixel inset leaves a two-pixel gap between neighbours that belongs to neither: a key
  // with x 0 and width 4 covers pixels 9 to 46, and the next starts at 49.
  return QRect(kMargin + key.x * kQuarter + 1, kMargin + key.line * kLineHeight + 1, key.width * kQuarter - 2,
               kLineHeight - 2);
}

const MachineKey* KeyboardWindow::KeyAt(QPoint p) const {
  // The pointer is kept in pressed_ until the button goes up, so the table must outlive this call.
  for (const MachineKey& k : MachineKeys())
    if (KeyRect(k).contains(p)) return &k;
  return nullptr;
}

void KeyboardWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(40, 40, 44));
  QFont small = font();
  small.setPixelSize(11);
  QFont big = font();
  big.setPixelSize(15);
  for (const MachineKey& k : MachineKeys()) {
    const QRect r = KeyRect(k);
    const bool lit = Held(m_, k);
    p.setPen(QColor(20, 20, 20));
    p.setBrush(lit ? QColor(250, 200, 60) : k.row == 8 ? QColor(90, 90, 120) : QColor(210, 210, 200));
    p.drawRoundedRect(r, 4, 4);
    p.setPen(lit ? Qt::black : k.row == 8 ? Qt::white : QColor(20, 20, 20));
    const QString legend = QString::fromUtf8(k.legend);
    // The character over a key's own, where Shift gives another than its capital.
    const bool ownShifted = k.shifted && QString::fromUcs4(&k.shifted, 1) != legend;
    if (ownShifted) {
      p.setFont(small);
      p.drawText(r.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromUcs4(&k.shifted, 1));
    }
    // Legends longer than two UTF-16 units take the small font to fit the key.
    p.setFont(legend.size() > 2 ? small : big);
    p.drawText(r.adjusted(4, 0, -4, -3), (ownShifted ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignCenter), legend);
  }
}

void KeyboardWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const MachineKey* k = KeyAt(e->position().toPoint());
  if (!k) return;
  if (IsShift(*k)) {
    // pressed_ stays null here, so the release of this same click returns early and leaves the
    // latch on.
    shiftLatched_ = !shiftLatched_;
    MatrixSet(m_, k->row, k->bit, shiftLatched_);
  } else {
    pressed_ = k;
    MatrixSet(m_, k->row, k->bit, true);
  }
  update();
}

void KeyboardWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) return;
  MatrixSet(m_, pressed_->row, pressed_->bit, false);
  pressed_ = nullptr;
  if (shiftLatched_) {
    shiftLatched_ = false;
    MatrixSet(m_, kShiftRow, kShiftBit, false);
  }
  update();
}

// Nothing stays held in the machine by a window that is gone.
void KeyboardWindow::hideEvent(QHideEvent*) {
  if (pressed_) MatrixSet(m_, pressed_->row, pressed_->bit, false);
  if (shiftLatched_) MatrixSet(m_, kShiftRow, kShiftBit, false);
  // With pressed_ cleared, a button release arriving after the hide does nothing.
  pressed_ = nullptr;
  shiftLatched_ = false;
}
