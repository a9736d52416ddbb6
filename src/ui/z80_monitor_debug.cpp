/*
 * Turns the buttons and boxes of the debugging row into steps, runs and memory writes. The row has
 * no listing or cursor of its own: it reaches the window through takeCursor, beforeRun, afterRun,
 * showAt and changed, which it calls without testing, so they must be set before the row is used.
 * GoTo and Poke resolve addresses through BoxAddress and return false, with nothing changed, when
 * the text cannot be read.
 */
#include "ui/z80_monitor_debug.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <vector>

#include "core/machine.h"
#include "debug/debugger.h"
#include "hw/memory.h"
#include "run/debug_steps.h"

// Symbols come first and with the full text, so a symbol called BEEF wins over the number, and a
// name ending in h is not cut. A symbol's value is reduced to 16 bits, while a typed number above
// FFFF is refused. A lone "h" leaves no digits and gives no address.
std::optional<int> BoxAddress(const QString& text, const Symbols& symbols) {
  QString t = text.trimmed();
  if (const auto v = symbols.Find(t.toStdString())) return *v & 0xFFFF;
  if (t.endsWith('h', Qt::CaseInsensitive)) t.chop(1);
  else if (t.startsWith("0x", Qt::CaseInsensitive)) t.remove(0, 2);
  else if (t.startsWith('$')) t.remove(0, 1);
  bool ok = false;
  const int v = t.toInt(&ok, 16);
  if (!ok || v < 0 || v > 0xFFFF) return std::nullopt;
  return v;
}

DebugRow::DebugRow(Machine& m, Debugger& d, QWidget* parent) : QWidget(parent), m_(m), d_(d) {
  struct Button {
    const char* caption;
    void (DebugRow::*handler)();
    int x, w;
  };
  constexpr Button kButtons[] = {{QT_TRANSLATE_NOOP("Z80Monitor", "Step over"), &DebugRow::StepOver, 8, 84},
                                 {QT_TRANSLATE_NOOP("Z80Monitor", "Step out"), &DebugRow::StepOut, 96, 84},
                                 {QT_TRANSLATE_NOOP("Z80Monitor", "Run to cursor"), &DebugRow::RunToCursor, 184, 104}};
  for (const Button& b : kButtons) {
    auto* p = new QPushButton(QCoreApplication::translate("Z80Monitor", b.caption), this);
    p->setObjectName(b.caption);
    p->setGeometry(b.x, 0, b.w, 26);
    connect(p, &QPushButton::clicked, this, b.handler);
  }
  auto* goLabel = new QLabel(QCoreApplication::translate("Z80Monitor", "Go to"), this);
  goLabel->setGeometry(300, 4, 40, 18);
  goTo_ = new QLineEdit(this);
  goTo_->setObjectName("goTo");
  goTo_->setGeometry(342, 2, 110, 22);
  goTo_->setPlaceholderText(QCoreApplication::translate("Z80Monitor", "8000h or a name"));
  connect(goTo_, &QLineEdit::returnPressed, this, [this] { GoTo(goTo_->text()); });
  auto* pokeLabel = new QLabel(QCoreApplication::translate("Z80Monitor", "Poke"), this);
  pokeLabel->setGeometry(466, 4, 36, 18);
  poke_ = new QLineEdit(this);
  poke_->setObjectName("poke");
  poke_->setGeometry(504, 2, 386, 22);
  poke_->setPlaceholderText(
      QCoreApplication::translate("Z80Monitor", "9000h: 3E 12 C9  (hexadecimal bytes from the address)"));
  connect(poke_, &QLineEdit::returnPressed, this, [this] {
    // The text is kept after a failure, so it can be corrected.
    if (Poke(poke_->text())) poke_->clear();
  });
  stopReason_ = new QLabel(this);
  stopReason_->setObjectName("stopReason");
  stopReason_->setGeometry(8, 34, 882, 22);
  stopReason_->setStyleSheet("color: #a00000; font-weight: bold;");
}

// beforeRun sends the listing back to PC ahead of the step, and afterRun looks at how it stopped.
// The :: picks the free function, which the method's name hides.
void DebugRow::StepOver() {
  beforeRun();
  ::StepOver(m_, d_);
  afterRun();
}

void DebugRow::StepOut() {
  beforeRun();
  ::StepOut(m_, d_);
  afterRun();
}

void DebugRow::RunToCursor() {
  // Asked before beforeRun, so that without a cursor the listing stays where it is.
  const int to = takeCursor();
  if (to < 0) return;
  beforeRun();
  ::RunTo(m_, d_, to);
  afterRun();
}

bool DebugRow::GoTo(const QString& where) {
  if (where.trimmed().isEmpty()) {
    showAt(-1);
    return true;
  }
  const auto a = BoxAddress(where, d_.symbols());
  if (!a) return false;
  showAt(*a);
  return true;
}

bool DebugRow::Poke(const QString& text) {
  const auto colon = text.indexOf(':');
  if (colon < 0) return false;
  const auto at = BoxAddress(text.left(colon), d_.symbols());
  const QStringList bytes = text.mid(colon + 1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  if (!at || bytes.isEmpty()) return false;
  std::vector<uint8_t> values;
  // All bytes are checked before the first is written, so one bad entry leaves memory unchanged.
  // "9000h: 3E 12 C9" fills 9000h to 9002h; "3E12" without a space is one number above 255 and is
  // refused.
  for (const QString& b : bytes) {
    bool ok = false;
    const int v = b.toInt(&ok, 16);
    if (!ok || v < 0 || v > 255) return false;
    values.push_back(static_cast<uint8_t>(v));
  }
  int address = *at;
  for (uint8_t v : values) {
    MemWrite(m_, address, v);
    ++address;
  }
  changed();
  return true;
}

void DebugRow::ShowStop(const QString& why) { stopReason_->setText(why); }
