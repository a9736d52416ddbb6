// The monitor's debugging row: Step over, Step out, Run to cursor, the
// "Go to" and "Poke" boxes and the line that says why the last run stopped.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

#include "core/machine.h"
#include "hw/memory.h"
#include "run/debug_steps.h"
#include "ui/z80_monitor.h"
#include "ui/z80_monitor_dump.h"
#include "ui/z80_monitor_pane.h"

namespace {

// An address typed in a box: a symbol, or hexadecimal with or without its mark.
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

}  // namespace

Z80Monitor::~Z80Monitor() = default;

void Z80Monitor::BuildDebugRow() {
  const int y = 584;
  struct Button {
    const char* caption;
    void (Z80Monitor::*handler)();
    int x, w;
  };
  constexpr Button kButtons[] = {{QT_TRANSLATE_NOOP("Z80Monitor", "Step over"), &Z80Monitor::StepOver, 8, 84},
                                 {QT_TRANSLATE_NOOP("Z80Monitor", "Step out"), &Z80Monitor::StepOut, 96, 84},
                                 {QT_TRANSLATE_NOOP("Z80Monitor", "Run to cursor"), &Z80Monitor::RunToCursor, 184, 104}};
  for (const Button& b : kButtons) {
    auto* p = new QPushButton(tr(b.caption), this);
    p->setObjectName(b.caption);
    p->setGeometry(b.x, y, b.w, 26);
    connect(p, &QPushButton::clicked, this, b.handler);
  }
  auto* goLabel = new QLabel(tr("Go to"), this);
  goLabel->setGeometry(300, y + 4, 40, 18);
  goTo_ = new QLineEdit(this);
  goTo_->setObjectName("goTo");
  goTo_->setGeometry(342, y + 2, 110, 22);
  goTo_->setPlaceholderText(tr("8000h or a name"));
  connect(goTo_, &QLineEdit::returnPressed, this, [this] { GoTo(goTo_->text()); });
  auto* pokeLabel = new QLabel(tr("Poke"), this);
  pokeLabel->setGeometry(466, y + 4, 36, 18);
  poke_ = new QLineEdit(this);
  poke_->setObjectName("poke");
  poke_->setGeometry(504, y + 2, 386, 22);
  poke_->setPlaceholderText(tr("9000h: 3E 12 C9  (hexadecimal bytes from the address)"));
  connect(poke_, &QLineEdit::returnPressed, this, [this] {
    if (Poke(poke_->text())) poke_->clear();
  });
  stopReason_ = new QLabel(this);
  stopReason_->setObjectName("stopReason");
  stopReason_->setGeometry(8, y + 34, 882, 22);
  stopReason_->setStyleSheet("color: #a00000; font-weight: bold;");
  listing_->onClick = [this](int line) { SetCursorLine(line); };
}

void Z80Monitor::AddLabels(const std::vector<std::string>& labels) {
  Symbols s = debugger_.symbols();
  s.AddAssemblerLabels(labels);
  debugger_.SetSymbols(std::move(s));
  Redraw();
}

QString Z80Monitor::StopText() const { return QString::fromStdString(debugger_.StopReason()); }

void Z80Monitor::AfterRun() {
  if (m_.breaks.stop == BreakStop::None) return;
  Redraw();
  if (comeForward) {
    comeForward(StopText());
    return;
  }
  show();
  raise();
  activateWindow();
}

void Z80Monitor::StepOver() {
  listStart_ = -1;
  ::StepOver(m_, debugger_);
  AfterRun();
}

void Z80Monitor::StepOut() {
  listStart_ = -1;
  ::StepOut(m_, debugger_);
  AfterRun();
}

void Z80Monitor::RunToCursor() {
  if (cursor_ < 0) return;
  listStart_ = -1;
  const int to = cursor_;
  cursor_ = -1;
  ::RunTo(m_, debugger_, to);
  AfterRun();
}

void Z80Monitor::SetCursorLine(int line) {
  cursor_ = line >= 0 && line < static_cast<int>(listAddresses_.size()) ? listAddresses_[line] : -1;
  listing_->SetMarked(cursor_ >= 0 ? line : -1);
}

bool Z80Monitor::GoTo(const QString& where) {
  if (where.trimmed().isEmpty()) {
    listStart_ = -1;
    Redraw();
    return true;
  }
  const auto a = BoxAddress(where, debugger_.symbols());
  if (!a) return false;
  listStart_ = *a;
  ScrollMemTo(*a & ~0xF);
  Redraw();
  return true;
}

bool Z80Monitor::Poke(const QString& text) {
  const auto colon = text.indexOf(':');
  if (colon < 0) return false;
  const auto at = BoxAddress(text.left(colon), debugger_.symbols());
  const QStringList bytes = text.mid(colon + 1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  if (!at || bytes.isEmpty()) return false;
  std::vector<uint8_t> values;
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
  Redraw();
  return true;
}
