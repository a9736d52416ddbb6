/*
 * Edits the debugger's breakpoints, symbols and trace without keeping a list of its own: the table
 * is a picture of the debugger's list, redrawn by Refresh after a change and by a timer while
 * visible. FormSpec turns the form into a rule for AddFromForm and ChangeFromForm; choosing a row
 * fills the form the other way through ShowInForm. Save then writes such edits to the user's
 * settings, from which the constructor restores them. The filling_ flag stops Refresh's own table
 * writes from being taken for clicks on the switches.
 */
#include "ui/breakpoints_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "debug/debugger.h"
#include "session/user_files.h"

namespace {

// Hit counts and remote clients' breakpoints change without this window being told, so the table
// is polled four times a second.
constexpr int kRefreshMs = 250;
constexpr int kLogLines = 2000;
// 64 MiB, or 67108864 bytes, equal to tvcrun's default trace limit.
constexpr size_t kTraceLimit = 64u << 20;
// The form's combo box index selects from this array, while ShowInForm and Refresh cast a
// BreakKind straight to an index. Both directions agree as long as the order here is that of the
// enum, counted from 0.
constexpr BreakKind kKinds[] = {BreakKind::Execute, BreakKind::Read,      BreakKind::Write,
                                BreakKind::Access,  BreakKind::In,        BreakKind::Out,
                                BreakKind::Io,      BreakKind::Interrupt, BreakKind::Nmi};
// In the order of the Column enum. The macro just marks the texts for translation; the constructor
// translates them with tr.
const char* const kColumns[] = {
    "#",
    QT_TRANSLATE_NOOP("BreakpointsWindow", "On"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "Kind"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "Where"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "Condition"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "Hits"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "Action")};
// The kinds as the window names them, in kKinds' order: in English the
// debugger's own names, the command line's keywords.
const char* const kKindCaptions[] = {
    QT_TRANSLATE_NOOP("BreakpointsWindow", "execute"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "read"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "write"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "rw"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "in"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "out"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "io"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "interrupt"),
    QT_TRANSLATE_NOOP("BreakpointsWindow", "nmi")};
// Compares the lengths; the order has to be kept by hand.
static_assert(std::size(kKindCaptions) == std::size(kKinds));
enum Column { kId, kOn, kKind, kWhere, kCondition, kHits, kAction };

// Restore reads through one such object while LoadSymbols writes through another, which works
// because QSettings objects for the same store in one process share their data.
QSettings Settings() { return QSettings("kavrilon2", "kavrilon2"); }

QPushButton* MakeButton(const char* caption, QWidget* parent) {
  auto* b = new QPushButton(BreakpointsWindow::tr(caption), parent);
  b->setObjectName(caption);
  return b;
}

// The toggle button up again, without acting on it.
void Release(QPushButton* b) {
  // Unchecking would emit toggled and run StopTrace: after a rejected range, that could write out
  // an older recording and replace the error message. The previous blocking state is put back, not
  // simply cleared.
  const bool blocked = b->blockSignals(true);
  b->setChecked(false);
  b->blockSignals(blocked);
}

QString HitsText(const Breakpoint& b) {
  // A rule with hits 3 that has triggered once shows "1 of 3"; with hits 1 the bare count is
  // shown, such as "7".
  return b.rule.hits > 1 ? QString("%1 of %2").arg(b.count).arg(b.rule.hits) : QString::number(b.count);
}

}  // namespace

BreakpointsWindow::BreakpointsWindow(Debugger& d, QWidget* parent) : QWidget(parent), d_(d) {
  setWindowTitle(tr("Breakpoints"));
  setObjectName("Breakpoints");
  auto* layout = new QVBoxLayout(this);

  list_ = new QTableWidget(0, std::size(kColumns), this);
  list_->setObjectName("list");
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
    list_->setHorizontalHeaderItem(c, new QTableWidgetItem(tr(kColumns[c])));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(list_);

  auto* form = new QGridLayout;
  kind_ = new QComboBox(this);
  kind_->setObjectName("kind");
  for (const char* k : kKindCaptions) kind_->addItem(tr(k));
  physical_ = new QCheckBox(tr("Image offset"), this);
  physical_->setObjectName("physical");
  physical_->setToolTip(tr("a memory watch on the memory image, wherever the paging shows it"));
  where_ = new QLineEdit(this);
  where_->setObjectName("where");
  where_->setPlaceholderText(tr("8000h, LOOP, 9000h-90FFh, port 5Ah"));
  condition_ = new QLineEdit(this);
  condition_->setObjectName("condition");
  condition_->setPlaceholderText("B==3 && (HL)!=0");
  hits_ = new QSpinBox(this);
  hits_->setObjectName("hits");
  hits_->setRange(1, 1 << 30);
  action_ = new QComboBox(this);
  action_->setObjectName("action");
  action_->addItems({tr("Stop"), tr("Log and go on")});
  form->addWidget(new QLabel(tr("Kind"), this), 0, 0);
  form->addWidget(kind_, 0, 1);
  form->addWidget(physical_, 0, 2);
  form->addWidget(new QLabel(tr("Where"), this), 1, 0);
  form->addWidget(where_, 1, 1, 1, 2);
  form->addWidget(new QLabel(tr("Condition"), this), 2, 0);
  form->addWidget(condition_, 2, 1, 1, 2);
  form->addWidget(new QLabel(tr("Stop at hit"), this), 3, 0);
  form->addWidget(hits_, 3, 1);
  form->addWidget(action_, 3, 2);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  struct Button {
    const char* caption;
    std::function<void()> handler;
  };
  const Button kButtons[] = {{QT_TRANSLATE_NOOP("BreakpointsWindow", "Add"), [this] { AddFromForm(); }},
                             {QT_TRANSLATE_NOOP("BreakpointsWindow", "Change"), [this] { ChangeFromForm(); }},
                             {QT_TRANSLATE_NOOP("BreakpointsWindow", "Delete"), [this] { DeleteSelected(); }},
                             {QT_TRANSLATE_NOOP("BreakpointsWindow", "Reset hits"), [this] { ResetHits(); }}};
  for (const Button& b : kButtons) {
    QPushButton* p = MakeButton(b.caption, this);
    connect(p, &QPushButton::clicked, this, b.handler);
    buttons->addWidget(p);
  }
  layout->addLayout(buttons);

  auto* symbols = new QHBoxLayout;
  symbols->addWidget(new QLabel(tr("Symbols"), this));
  symbolFile_ = new QLineEdit(this);
  symbolFile_->setObjectName("symbolFile");
  symbolFile_->setPlaceholderText(tr("a pasmo, z80asm or label file"));
  symbols->addWidget(symbolFile_);
  QPushButton* browse = MakeButton(QT_TRANSLATE_NOOP("BreakpointsWindow", "Browse…"), this);
  QPushButton* load = MakeButton(QT_TRANSLATE_NOOP("BreakpointsWindow", "Load"), this);
  symbols->addWidget(browse);
  symbols->addWidget(load);
  layout->addLayout(symbols);
  // A replaceable hook: an empty function or an empty result counts as a cancelled dialog.
  chooseFile = [this] { return QFileDialog::getOpenFileName(this, tr("Symbol file")); };
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = chooseFile ? chooseFile() : QString();
    if (!file.isEmpty()) LoadSymbols(file);
  });
  connect(load, &QPushButton::clicked, this, [this] { LoadSymbols(symbolFile_->text()); });
  connect(symbolFile_, &QLineEdit::returnPressed, this, [this] { LoadSymbols(symbolFile_->text()); });

  auto* trace = new QHBoxLayout;
  trace->addWidget(new QLabel(tr("Trace to"), this));
  traceFile_ = new QLineEdit("trace.txt", this);
  traceFile_->setObjectName("traceFile");
  trace->addWidget(traceFile_);
  auto* traceBrowse = new QPushButton(tr("Browse…"), this);
  // Named by hand because MakeButton would give it the same object name as the symbol file's
  // Browse button.
  traceBrowse->setObjectName("traceBrowse");
  trace->addWidget(traceBrowse);
  chooseTraceFile = [this](const QString& current) {
    return QFileDialog::getSaveFileName(this, tr("Trace file"), current);
  };
  connect(traceBrowse, &QPushButton::clicked, this, [this] {
    const QString file = chooseTraceFile ? chooseTraceFile(traceFile_->text()) : QString();
    if (!file.isEmpty()) traceFile_->setText(file);
  });
  traceRange_ = new QLineEdit(this);
  traceRange_->setObjectName("traceRange");
  traceRange_->setPlaceholderText(tr("everywhere, or 8000h-80FFh"));
  trace->addWidget(traceRange_);
  trace_ = MakeButton(QT_TRANSLATE_NOOP("BreakpointsWindow", "Trace"), this);
  trace_->setCheckable(true);
  trace->addWidget(trace_);
  layout->addLayout(trace);
  // toggled also fires for setChecked from code, so the button's state drives the trace either
  // way; Release is the silent exception.
  connect(trace_, &QPushButton::toggled, this, [this](bool on) { on ? StartTrace() : StopTrace(); });

  message_ = new QLabel(this);
  message_->setObjectName("message");
  message_->setWordWrap(true);
  layout->addWidget(message_);
  log_ = new QPlainTextEdit(this);
  log_->setObjectName("log");
  log_->setReadOnly(true);
  log_->setMaximumBlockCount(kLogLines);
  log_->setMaximumHeight(90);
  layout->addWidget(log_);
  d_.onLog = [this](const std::string& line) { log_->appendPlainText(QString::fromStdString(line)); };

  connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowInForm(row); });
  // itemChanged also fires when Refresh writes cells, hence the flag; without it a redraw would
  // call Enable and Save. The breakpoint is found by the id in its row, and the following Refresh
  // shows what the debugger made of the switch.
  connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != kOn) return;
    d_.Enable(list_->item(item->row(), kId)->text().toInt(), item->checkState() == Qt::Checked);
    Refresh();
    Save();
  });
  refresh_ = new QTimer(this);
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, [this] {
    if (isVisible()) Refresh();
  });
  refresh_->start();
  // Needs the table, the message label and the symbol field, so it runs after they exist.
  Restore();
  resize(620, 460);
}

BreakRule BreakpointsWindow::FormSpec() const {
  BreakRule s;
  s.kind = kKinds[std::max(kind_->currentIndex(), 0)];
  s.where = where_->text().trimmed().toStdString();
  // The box can stay ticked from an earlier choice, so it counts just for kinds that IsMemoryKind
  // accepts.
  s.physical = physical_->isChecked() && IsMemoryKind(s.kind);
  s.condition = condition_->text().trimmed().toStdString();
  s.hits = hits_->value();
  s.action = action_->currentIndex() == 1 ? BreakAction::Log : BreakAction::Stop;
  return s;
}

void BreakpointsWindow::Say(const QString& text) { message_->setText(text); }
QString BreakpointsWindow::shownMessage() const { return message_->text(); }

bool BreakpointsWindow::AddFromForm() {
  std::string error;
  const int id = d_.Add(FormSpec(), error);
  Say(id ? tr("breakpoint %1 added").arg(id) : QString::fromStdString(error));
  Refresh();
  Save();
  return id != 0;
}

// Takes the id from the row's text, not from the debugger's list by position, because that list
// may have changed since the last Refresh. 0 means nothing is selected.
int BreakpointsWindow::SelectedId() const {
  const int row = list_->currentRow();
  return row >= 0 && list_->item(row, kId) ? list_->item(row, kId)->text().toInt() : 0;
}

bool BreakpointsWindow::ChangeFromForm() {
  const int id = SelectedId();
  if (!id) {
    Say(tr("choose a breakpoint in the list first"));
    return false;
  }
  std::string error;
  // The form has no switch, so the rule takes over the present one; otherwise an edit would set it
  // to BreakRule's default.
  BreakRule s = FormSpec();
  s.enabled = d_.Find(id)->rule.enabled;
  const bool ok = d_.Change(id, s, error);
  Say(ok ? tr("breakpoint %1 changed").arg(id) : QString::fromStdString(error));
  Refresh();
  Save();
  return ok;
}

void BreakpointsWindow::DeleteSelected() {
  if (const int id = SelectedId()) d_.Remove(id);
  Refresh();
  Save();
}

void BreakpointsWindow::ResetHits() {
  // Takes no id, so the chosen row does not matter. Save does not store the counts and is not
  // called.
  d_.ResetHits();
  Refresh();
}

bool BreakpointsWindow::LoadSymbols(const QString& file) {
  std::string text;
  std::string error = ReadSymbolFile(file.toStdString(), text);
  // Parsing runs only if reading worked, and both errors share one message. The path is stored
  // after success alone, so the next start tries the last file that loaded.
  if (error.empty()) error = d_.LoadSymbols(text);
  if (!error.empty()) {
    Say(tr("cannot read the symbols of %1: %2").arg(file, QString::fromStdString(error)));
    return false;
  }
  symbolFile_->setText(file);
  Settings().setValue("breakpoints/symbols", file);
  Say(tr("%1 symbols from %2").arg(d_.symbols().symbolCount()).arg(file));
  Refresh();
  return true;
}

bool BreakpointsWindow::StartTrace() {
  // An empty range means the full 0 to FFFFh; "8000h-80FFh" narrows it to 32768 to 33023.
  int start = 0, end = 0xFFFF;
  const std::string range = traceRange_->text().trimmed().toStdString();
  if (!range.empty())
    if (std::string e = d_.ResolveRange(range, 0xFFFF, start, end); !e.empty()) {
      Say(QString::fromStdString(e));
      // The button is already down when toggled calls this, so a refusal has to lift it.
      Release(trace_);
      return false;
    }
  d_.StartTrace(start, end, kTraceLimit);
  Say(tr("tracing"));
  return true;
}

bool BreakpointsWindow::StopTrace() {
  // A recording that has already ended but still holds text is written too; with neither a running
  // trace nor text there is nothing to do.
  if (!d_.tracing() && d_.trace().empty()) return false;
  d_.StopTrace();
  const QString file = traceFile_->text();
  const std::string e = WriteTraceFile(file.toStdString(), d_.trace());
  Say(e.empty() ? tr("%1 bytes of trace written to %2").arg(d_.trace().size()).arg(file)
                : tr("cannot write %1: %2").arg(file, QString::fromStdString(e)));
  Release(trace_);
  return e.empty();
}

void BreakpointsWindow::ShowInForm(int row) {
  // Row -1, when the table loses its current cell, gives id 0 and leaves the form as it is; so
  // does an id the debugger no longer has.
  const int id = row >= 0 && list_->item(row, kId) ? list_->item(row, kId)->text().toInt() : 0;
  const Breakpoint* b = id ? d_.Find(id) : nullptr;
  if (!b) return;
  kind_->setCurrentIndex(static_cast<int>(b->rule.kind));
  physical_->setChecked(b->rule.physical);
  where_->setText(QString::fromStdString(b->rule.where));
  condition_->setText(QString::fromStdString(b->rule.condition));
  hits_->setValue(b->rule.hits);
  action_->setCurrentIndex(b->rule.action == BreakAction::Log ? 1 : 0);
  if (!b->problem.empty()) Say(QString::fromStdString(b->problem));
}

void BreakpointsWindow::Refresh() {
  const auto& all = d_.List();
  filling_ = true;
  const int current = list_->currentRow();
  // Rows are reused and texts rewritten only on a difference, so the frequent redraws do not
  // disturb the selection.
  if (list_->rowCount() != static_cast<int>(all.size())) list_->setRowCount(static_cast<int>(all.size()));
  for (int row = 0; row < static_cast<int>(all.size()); ++row) {
    const Breakpoint& b = all[row];
    const QString texts[] = {QString::number(b.id),
                             "",
                             tr(kKindCaptions[static_cast<int>(b.rule.kind)]) + (b.rule.physical ? " " + tr("(image)") : QString()),
                             QString::fromStdString(b.rule.where),
                             QString::fromStdString(b.rule.condition),
                             HitsText(b),
                             (b.rule.action == BreakAction::Log ? tr("log") : tr("stop")) +
                                 (b.rule.owner.empty() ? QString() : ", " + QString::fromStdString(b.rule.owner))};
    for (int c = 0; c < static_cast<int>(std::size(texts)); ++c) {
      QTableWidgetItem* item = list_->item(row, c);
      if (!item) list_->setItem(row, c, item = new QTableWidgetItem);
      if (item->text() != texts[c]) item->setText(texts[c]);
    }
    QTableWidgetItem* on = list_->item(row, kOn);
    on->setFlags(on->flags() | Qt::ItemIsUserCheckable);
    const Qt::CheckState state = b.rule.enabled ? Qt::Checked : Qt::Unchecked;
    if (on->checkState() != state) on->setCheckState(state);
    on->setToolTip(QString::fromStdString(b.problem));
  }
  // The row number is kept, not the breakpoint: after deleting row 1 of rows 0 to 3, the former
  // row 2 becomes current. When the last row goes, Qt's own choice stands.
  if (current >= 0 && current < list_->rowCount()) list_->setCurrentCell(current, list_->currentColumn());
  filling_ = false;
}

// Each breakpoint as its typed form, with its switch.
void BreakpointsWindow::Save() const {
  QSettings s = Settings();
  // A shorter list would leave old higher-numbered entries behind: going from five to two, those
  // of the last three.
  s.remove("breakpoints/list");
  s.beginWriteArray("breakpoints/list");
  int i = 0;
  for (const Breakpoint& b : d_.List()) {
    if (!b.rule.owner.empty()) continue;  // a remote client's: gone with the client
    // Counts stored entries, not list positions, so skipped ones leave no gaps in the array.
    s.setArrayIndex(i++);
    s.setValue("kind", BreakKindName(b.rule.kind));
    s.setValue("where", QString::fromStdString(b.rule.where));
    s.setValue("physical", b.rule.physical);
    s.setValue("condition", QString::fromStdString(b.rule.condition));
    s.setValue("hits", b.rule.hits);
    s.setValue("log", b.rule.action == BreakAction::Log);
    // A breakpoint with a problem is stored as on even when it is off now, so that the next start
    // tries it switched on.
    s.setValue("enabled", b.rule.enabled || !b.problem.empty());
  }
  s.endArray();
}

void BreakpointsWindow::Restore() {
  QSettings s = Settings();
  const QString symbols = s.value("breakpoints/symbols").toString();
  // Loaded before the breakpoints, whose places may be given as labels from this file.
  if (!symbols.isEmpty()) LoadSymbols(symbols);
  const int n = s.beginReadArray("breakpoints/list");
  QStringList refused;
  for (int i = 0; i < n; ++i) {
    s.setArrayIndex(i);
    BreakRule b;
    const auto kind = BreakKindFromName(s.value("kind").toString().toStdString());
    if (!kind) continue;
    b.kind = *kind;
    b.where = s.value("where").toString().toStdString();
    b.physical = s.value("physical").toBool();
    b.condition = s.value("condition").toString().toStdString();
    b.hits = s.value("hits", 1).toInt();
    b.action = s.value("log").toBool() ? BreakAction::Log : BreakAction::Stop;
    b.enabled = s.value("enabled", true).toBool();
    std::string error;
    // Refused entries stay in the settings until the next Save, which rewrites them from the
    // debugger's list; this method does not save.
    if (!d_.Add(b, error)) refused << QString::fromStdString(b.where + ": " + error);
  }
  s.endArray();
  if (!refused.isEmpty()) Say(tr("not restored: %1").arg(refused.join("; ")));
  Refresh();
}

void BreakpointsWindow::showEvent(QShowEvent* e) {
  // The timer skips a hidden window, so the table may be out of date by now; without this it would
  // show old data until the next tick.
  Refresh();
  QWidget::showEvent(e);
}
