/*
 * Builds the monitor window from coordinate tables and ties its controls to one Machine. Handlers
 * change the processor, the breaks or a start address; those that alter what is on show then call
 * Redraw, which reads the machine afresh. Run and Step stay inside RunLoop until it ends and then
 * pass through AfterRun, which acts only on a break. The Build methods depend on their order:
 * BuildDebugRow needs the listing made by BuildPanes, and Redraw needs debugRow_, so nothing may
 * redraw before that row exists.
 */
#include "ui/z80_monitor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "debug/disasm.h"
#include "hw/memory_state.h"
#include "hw/reset.h"
#include "run/debug_steps.h"
#include "run/run_loop.h"
#include "session/user_files.h"
#include "timeline/timeline.h"
#include "ui/z80_monitor_debug.h"
#include "ui/z80_monitor_dump.h"
#include "ui/z80_monitor_mem_pane.h"
#include "ui/z80_monitor_pane.h"

namespace {

// The debugging row and the stop line sit between the panes and the step-back row.
constexpr int kWidth = 900, kHeight = 682;
constexpr int kListingLines = 11;
// RateText takes its cycle difference as 100 ms worth, so another interval here would show a wrong
// clock rate unless its divisor changes too.
constexpr int kRefreshMs = 100;
// Both bars count rows of 16: the memory bar reaches at most 4085 * 16 = 65360 (FF50h) as first
// address, the port bar 8 * 16 = 128 as first port.
constexpr int kMemBarMax = 4085, kPortBarMax = 8;

// Where the register boxes sit. The four lines of 8-bit registers and flags
// carry their labels above; the boxes inside a frame carry them on the left.
enum Frame { kWindow, k16Bit, kSpecial, kInterrupt, kFrames };

// A run of boxes side by side: box i shows row firstRow + i of kRegRows and stands at x + i * dx.
// The numbers must follow the order of kRegRows, for nothing here checks the names.
struct LinePlace {
  int firstRow, count, x, y, dx, w;
};
constexpr LinePlace kLines[] = {
    {0, 7, 8, 22, 38, 32},   // A .. L
    {7, 7, 8, 66, 38, 32},   // A' .. L'
    {14, 8, 8, 112, 34, 28}, // SF .. CF
    {22, 8, 8, 156, 34, 28}, // SF' .. CF'
};

// A box placed by its row's name, with x and y counted from the corner of its frame and not of the
// window.
struct FramePlace {
  const char* row;
  Frame frame;
  int x, y, w;
};
// Together with kLines this table must place each row of kRegRows once. Redraw goes through all of
// regBox_ without a null test, so a new register row needs a place in one of the two tables.
constexpr FramePlace kFrameBoxes[] = {
    {"IX", k16Bit, 34, 22, 52},    {"SP", k16Bit, 126, 22, 52},  {"IY", k16Bit, 34, 54, 52},
    {"PC", k16Bit, 126, 54, 52},   {"I", kSpecial, 44, 22, 36},  {"R", kSpecial, 44, 54, 36},
    {"IFF1", kInterrupt, 44, 20, 28}, {"IFF2", kInterrupt, 124, 20, 28},
    {"IM", kInterrupt, 204, 20, 28},
};

struct FrameGeom {
  const char* caption;
  int x, y, w, h;
};
// Indexed by Frame. The first entry only fills the slot of kWindow, which is the window itself and
// gets no group box.
constexpr FrameGeom kFrameGeom[kFrames] = {
    {"", 0, 0, 0, 0},
    {"16-bit registers", 300, 4, 190, 86},
    {"Special registers", 500, 4, 120, 86},
    {"Interrupt Control", 300, 110, 320, 74},
};

// The clock rate at the nominal 100 ms tick: Int(dT / 1000) / 100 MHz,
// written with at most two decimals and no trailing zeros (3.12, 2.5, 0).
QString RateText(uint64_t dT) {
  const uint64_t k = dT / 1000;
  const uint64_t whole = k / 100, frac = k % 100;
  QString s = QString::number(whole);
  // The padding keeps hundredths apart from tenths: 305000 cycles give k = 305 and frac = 5,
  // written "3.05", while 350000 give frac = 50, which ends in 0 and is written "3.5".
  if (frac % 10)
    s += '.' + QString::number(frac).rightJustified(2, u'0');
  else if (frac)
    s += '.' + QString::number(frac / 10);
  return s;
}

// The "Address" box: hexadecimal, with or without its mark (BF, BFh, 0xBF, $BF).
std::optional<int64_t> ParseAddressBox(QString t) {
  t = t.trimmed();
  // At most one mark is taken off, the trailing h being tried first. What is left must be plain
  // hexadecimal digits, or the result is empty.
  if (t.endsWith('h', Qt::CaseInsensitive)) t.chop(1);
  else if (t.startsWith("0x", Qt::CaseInsensitive)) t.remove(0, 2);
  else if (t.startsWith('$')) t.remove(0, 1);
  return ParseHex(t.toStdString());
}

// As with the other Make helpers, the parent given to the constructor owns the widget and deletes
// it, so the window keeps plain pointers.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w, Qt::Alignment a) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 16);
  l->setAlignment(a | Qt::AlignVCenter);
  return l;
}

// A check box named by its caption (tests and the main window find it by name).
QCheckBox* MakeCheck(QWidget* parent, const QString& caption, int x, int y, int w, bool checked = false) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(caption);
  c->setGeometry(x, y, w, 20);
  c->setChecked(checked);
  return c;
}

QLineEdit* MakeDisplay(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, 22);
  e->setReadOnly(true);
  return e;
}

QLabel* MakeBar(QWidget* parent, const QString& name, int x, int y, int w, const char* colour) {
  auto* b = new QLabel(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 8);
  b->setStyleSheet(QString("background-color: %1;").arg(colour));
  return b;
}

}  // namespace

Z80Monitor::Z80Monitor(Machine& m, QWidget* parent) : QWidget(parent), m_(m), debugger_(m) {
  setWindowTitle("Z80mon");
  setFixedSize(kWidth, kHeight);
  BuildRegisters();
  BuildControls();
  BuildPanes();
  BuildBreaks();
  BuildDebugRow();
  BuildStepBack();

  // Started after all the Build methods, since a tick on a running machine redraws the complete
  // window.
  refresh_ = new QTimer(this);
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, &Z80Monitor::RefreshTick);
  refresh_->start();
}

void Z80Monitor::BuildRegisters() {
  // Indexed by Frame like kFrameGeom, with the window in slot 0, so one call places a box either
  // in a frame or straight on the window.
  QWidget* frames[kFrames] = {this};
  for (int f = 1; f < kFrames; ++f) {
    const FrameGeom& g = kFrameGeom[f];
    auto* box = new QGroupBox(g.caption, this);
    box->setGeometry(g.x, g.y, g.w, g.h);
    frames[f] = box;
  }
  // Makes the box of one row and enters it in regBox_ under the row's index. The handler holds a
  // copy of that index, which is how EnterRegister knows the register Enter was pressed for.
  auto makeBox = [this](int row, QWidget* parent, int x, int y, int w) {
    const RegRow& r = kRegRows[row];
    auto* e = new QLineEdit(parent);
    e->setObjectName(r.name);
    e->setGeometry(x, y, w, 22);
    e->setAlignment(Qt::AlignCenter);
    e->setEnabled(r.enabled);
    if (r.show == RegShow::Dec) e->setText("0");
    connect(e, &QLineEdit::returnPressed, this, [this, row] { EnterRegister(row); });
    regBox_[row] = e;
  };
  for (const LinePlace& line : kLines) {
    for (int i = 0; i < line.count; ++i) {
      const int row = line.firstRow + i, x = line.x + i * line.dx;
      MakeLabel(this, kRegRows[row].name, x, line.y - 16, line.w, Qt::AlignHCenter);
      makeBox(row, this, x, line.y, line.w);
    }
  }
  for (const FramePlace& p : kFrameBoxes) {
    MakeLabel(frames[p.frame], p.row, p.x - 36, p.y + 3, 34, Qt::AlignRight);
    makeBox(RegRowIndex(p.row), frames[p.frame], p.x, p.y, p.w);
  }
  // The disabled Y and X boxes are grey like any disabled box.

  const FrameGeom& g16 = kFrameGeom[k16Bit];
  // The grey bar gives the full width and the coloured one starts at width 0; Redraw resizes it.
  // The grey one must be created first, because a later sibling is painted on top.
  pcBarBack_ = MakeBar(this, "pcBarBack", g16.x, g16.y + g16.h + 4, g16.w, "#c0c0c0");
  pcBar_ = MakeBar(this, "pcBar", g16.x, g16.y + g16.h + 4, 0, "#0000c0");
  const FrameGeom& gs = kFrameGeom[kSpecial];
  rBarBack_ = MakeBar(this, "rBarBack", gs.x, gs.y + gs.h + 4, gs.w, "#c0c0c0");
  rBar_ = MakeBar(this, "rBar", gs.x, gs.y + gs.h + 4, 0, "#c00000");

  QWidget* ints = frames[kInterrupt];
  struct Button {
    const char* caption;
    void (Z80Monitor::*handler)();
    int x;
  };
  constexpr Button kIntButtons[] = {
      {"INT", &Z80Monitor::RaiseInt, 10}, {"NMI", &Z80Monitor::RaiseNmi, 115},
      {"RESET", &Z80Monitor::ResetCpu, 220}};
  for (const Button& b : kIntButtons) {
    auto* p = new QPushButton(b.caption, ints);
    p->setObjectName(b.caption);
    p->setGeometry(b.x, 46, 90, 22);
    connect(p, &QPushButton::clicked, this, b.handler);
  }
}

void Z80Monitor::BuildControls() {
  MakeLabel(this, "Next", 8, 195, 40, Qt::AlignLeft);
  next_ = MakeDisplay(this, "Next", 50, 192, 570);
  MakeLabel(this, "Last", 8, 221, 40, Qt::AlignLeft);
  last_ = MakeDisplay(this, "Last", 50, 218, 570);

  MakeLabel(this, "Clock cycles counter", 640, 4, 126, Qt::AlignLeft);
  cycles_ = MakeDisplay(this, "cycles", 640, 22, 120);
  MakeLabel(this, "Instructions counter", 770, 4, 126, Qt::AlignLeft);
  instrs_ = MakeDisplay(this, "instructions", 770, 22, 120);

  struct Button {
    const char* caption;
    void (Z80Monitor::*handler)();
    int x, y;
  };
  constexpr Button kButtons[] = {{"Run", &Z80Monitor::Run, 640, 54},
                                 {"Stop", &Z80Monitor::Stop, 724, 54},
                                 {"Step", &Z80Monitor::Step, 808, 54},
                                 {"Load Bin", &Z80Monitor::ToggleBinList, 808, 90}};
  for (const Button& b : kButtons) {
    auto* p = new QPushButton(b.caption, this);
    p->setObjectName(b.caption);
    p->setGeometry(b.x, b.y, 80, 26);
    connect(p, &QPushButton::clicked, this, b.handler);
  }
  rate_ = MakeDisplay(this, "rate", 640, 92, 70);
  rate_->setText("0");
  MakeLabel(this, "Mhz", 714, 95, 40, Qt::AlignLeft);

  // The tick is set before the handlers are connected, so building the window leaves m_.options
  // untouched. Qt calls slots in the order of connection: the option is stored before
  // screenToggled goes out, and a listener may already read it. The Border box works the same way.
  screen_ = MakeCheck(this, "Screen", 720, 124, 80, true);
  connect(screen_, &QCheckBox::toggled, this, [this](bool on) { m_.options.monitorScreen = on; });
  connect(screen_, &QCheckBox::toggled, this, &Z80Monitor::screenToggled);
  border_ = MakeCheck(this, "Border", 800, 124, 80, true);
  connect(border_, &QCheckBox::toggled, this, [this](bool on) { m_.options.monitorBorder = on; });
  connect(border_, &QCheckBox::toggled, this, &Z80Monitor::borderToggled);

  link_ = MakeCheck(this, "Check1", 640, 238, 76);
  linkServer_ = new QLineEdit("ostrivan.server", this);
  linkServer_->setObjectName("linkServer");
  linkServer_->setGeometry(720, 236, 170, 22);
}

void Z80Monitor::BuildPanes() {
  const int top = 264;
  listing_ = new TextPane(this);
  listing_->setObjectName("listing");
  listing_->setGeometry(8, top, 254, 310);

  binList_ = new QListWidget(this);
  binList_->setObjectName("binList");
  // The file list lies exactly over the listing and starts hidden, so only one of the two can be
  // seen at a time.
  binList_->setGeometry(listing_->geometry());
  binList_->hide();
  // A click loads; so does Enter on an entry. Where a click also activates
  // (single-click desktops) the list is hidden by then and loads once.
  const auto load = [this](QListWidgetItem* item) {
    if (!binList_->isHidden()) LoadBin(item->text());
  };
  connect(binList_, &QListWidget::itemClicked, this, load);
  connect(binList_, &QListWidget::itemActivated, this, load);

  memPane_ = new MemDumpPane(m_, this);
  memPane_->setObjectName("memDump");
  memPane_->setGeometry(270, top, 600, 150);
  memPane_->setToolTip(tr("Click a byte and type two hexadecimal digits to change it; Escape drops a half-typed byte"));
  // Typed bytes land between two instructions: the window acts only while the
  // machine stands still or inside the run loop's once-a-frame yield.
  memPane_->written = [this] { Redraw(); };
  // A scroll asked for by the pane itself: ScrollMemTo moves the bar silently, so the redraw has
  // to be called here.
  memPane_->scroll = [this](int start) {
    ScrollMemTo(start);
    Redraw();
  };
  memBar_ = new QScrollBar(Qt::Vertical, this);
  memBar_->setObjectName("memScroll");
  memBar_->setGeometry(872, top, 18, 150);
  memBar_->setRange(0, kMemBarMax);
  memBar_->setPageStep(kDumpRows);
  // Only a move of the bar by the user gets here, as ScrollMemTo blocks the signal. Position 5
  // gives address 50h.
  connect(memBar_, &QScrollBar::valueChanged, this, [this](int v) {
    SetMemStart(v * 16);
    Redraw();
  });

  portPane_ = new TextPane(this);
  portPane_->setObjectName("portDump");
  portPane_->setGeometry(270, top + 160, 600, 150);
  portBar_ = new QScrollBar(Qt::Vertical, this);
  portBar_->setObjectName("portScroll");
  portBar_->setGeometry(872, top + 160, 18, 150);
  portBar_->setRange(0, kPortBarMax);
  portBar_->setPageStep(1);
  connect(portBar_, &QScrollBar::valueChanged, this, [this](int v) {
    portStart_ = v * 16;
    Redraw();
  });
}

void Z80Monitor::BuildBreaks() {
  debug_ = MakeCheck(this, "Debug", 640, 124, 76);

  breakFrame_ = new QGroupBox("***** BREAK ON ******", this);
  breakFrame_->setObjectName("breakFrame");
  breakFrame_->setGeometry(640, 148, 250, 80);
  onAddress_ = MakeCheck(breakFrame_, "Address", 8, 22, 96);
  // 10000h: one past the address space, a break that never holds until set.
  addressBox_ = new QLineEdit("10000h", breakFrame_);
  addressBox_->setObjectName("addressBox");
  addressBox_->setGeometry(110, 20, 100, 22);
  addressBox_->setToolTip(tr("hexadecimal: BF, BFh, 0xBF or $BF"));
  MakeLabel(breakFrame_, tr("hex"), 214, 23, 30, Qt::AlignLeft);
  onCount_ = MakeCheck(breakFrame_, "Instcount", 8, 50, 96);
  countBox_ = new QLineEdit("1503999", breakFrame_);
  countBox_->setObjectName("countBox");
  countBox_->setGeometry(110, 48, 100, 22);
  countBox_->setToolTip(tr("decimal, like the instruction counter"));
  MakeLabel(breakFrame_, tr("dec"), 214, 51, 30, Qt::AlignLeft);

  // Turning Debug off greys the conditions but leaves their ticks and texts, so turning it on
  // again brings the same breaks back.
  connect(debug_, &QCheckBox::toggled, this, [this](bool on) {
    breakFrame_->setEnabled(on);
    ApplyBreaks();
  });
  connect(onAddress_, &QCheckBox::toggled, this, &Z80Monitor::ApplyBreaks);
  connect(onCount_, &QCheckBox::toggled, this, &Z80Monitor::ApplyBreaks);
  // A value counts as it is typed.
  connect(addressBox_, &QLineEdit::textChanged, this, &Z80Monitor::ApplyBreaks);
  connect(countBox_, &QLineEdit::textChanged, this, &Z80Monitor::ApplyBreaks);
  // The box was made without a tick, so this emits toggled and carries the initial conditions into
  // m_.breaks through ApplyBreaks. It must stay last: ApplyBreaks reads all the boxes made above,
  // and without the connection nothing would be applied at the start.
  debug_->setChecked(true);
}

// The break address is hexadecimal like every address in the window, the
// count decimal like the instruction counter it is compared with. A box
// that holds no number, or an address outside 0..FFFF (the initial
// "65536"), is a condition that never holds.
void Z80Monitor::ApplyBreaks() {
  Breaks& b = m_.breaks;
  b.debug = debug_->isChecked();
  b.onAddress = onAddress_->isChecked();
  const int64_t address = ParseAddressBox(addressBox_->text()).value_or(-1);
  // The range is tested on the 64-bit value, before the cast: 10000h is 65536 and becomes -1,
  // while 1000000BF, if narrowed first, would turn into the valid address BF.
  b.address = address <= 0xFFFF ? static_cast<int>(address) : -1;
  b.onCount = onCount_->isChecked();
  b.count = static_cast<int32_t>(ParseDec(countBox_->text().toStdString()).value_or(INT32_MAX));
  // Called after all five fields are filled, so that it gets one complete set of conditions.
  SetBreaks(b);
}

// Hands the typed text to EnterReg with the row's description. The modified mark has to go before
// the redraw, because Redraw passes over a box that has the focus and is marked as modified.
void Z80Monitor::EnterRegister(int row) {
  EnterReg(kRegRows[row], m_.cpu, regBox_[row]->text().toStdString());
  regBox_[row]->setModified(false);  // entered: the redraw shows it normalised
  Redraw();
}

// Limits the start to 0..kMemDumpMaxStart, whatever the caller computed. It neither aligns the
// address nor redraws.
void Z80Monitor::SetMemStart(int start) { memStart_ = std::clamp(start, 0, kMemDumpMaxStart); }

void Z80Monitor::ScrollMemTo(int start) {
  SetMemStart(start);
  // With its signal on, the bar would answer by setting the start again from whole rows, so a
  // start of 8005h would come back as 8000h, and by an extra redraw.
  memBar_->blockSignals(true);
  memBar_->setValue(std::min(memStart_ >> 4, memBar_->maximum()));
  memBar_->blockSignals(false);
}

void Z80Monitor::Redraw() {
  Cpu& c = m_.cpu;
  int pc = c.PC;
  next_->setText(QString::fromStdString(DisasmLine(m_, pc).text));
  QStringList listing;
  // Rebuilt in step with the listing, one address per line, because SetCursorLine uses the clicked
  // line's number as the index.
  listAddresses_.clear();
  const Symbols* names = debugger_.symbols().symbolCount() == 0 ? nullptr : &debugger_.symbols();
  int marked = -1;
  for (const std::string& line : SymbolicList(m_, listStart_ >= 0 ? listStart_ : c.PC, kListingLines, names)) {
    // Relies on the line format of SymbolicList: characters 1 to 4 must be the address in
    // hexadecimal, "8000" giving 32768. Without digits there std::stoi throws, so a change of that
    // format has to be followed here.
    listAddresses_.push_back(std::stoi(line.substr(1, 4), nullptr, 16));
    // The cursor is kept as an address, so the mark stays with its instruction when the listing
    // moves and is absent while that address is out of view. The size is read before the line is
    // appended and is therefore this line's index.
    if (listAddresses_.back() == cursor_) marked = listing.size();
    listing << QString::fromStdString(line);
  }
  listing_->SetLines(std::move(listing));
  listing_->SetMarked(marked);
  debugRow_->ShowStop(StopText());
  // Shown modulo 2^32 and without a sign.
  instrs_->setText(QString::number(static_cast<uint32_t>(c.instructions)));

  // A box the user is typing into keeps the text until Enter or until it
  // loses the focus, so the live refresh of a running machine cannot wipe it.
  for (int i = 0; i < kRegRowCount; ++i) {
    QLineEdit* box = regBox_[i];
    if (box->hasFocus() && box->isModified()) continue;
    box->setText(QString::fromStdString(ShowReg(kRegRows[i], c)));
  }
  cycles_->setText(QString::number(c.frameClock));

  memPane_->Show(memStart_);
  QStringList ports{kPortDumpHeader};
  // One view serves all the rows of this redraw. With portStart_ at 128 the second row begins at
  // port 144.
  const DeviceView portsView = PortsView(m_);
  for (int k = 0; k < kDumpRows; ++k) ports << PortDumpRow(portsView, portStart_ + 16 * k);
  portPane_->SetLines(std::move(ports));

  // Scales a value to the width of the grey bar and rounds: PC = 8000h on the 190 pixel bar gives
  // 190 * 32768 / 65535, so 95 pixels. The clamp keeps the coloured bar inside the grey one.
  const auto barWidth = [](const QLabel* back, int value, int max) {
    return std::clamp(static_cast<int>(std::lround(back->width() * double(value) / max)), 0, back->width());
  };
  pcBar_->resize(barWidth(pcBarBack_, c.PC, 0xFFFF), pcBar_->height());
  rBar_->resize(barWidth(rBarBack_, c.R, 255), rBar_->height());
}

Z80Monitor::~Z80Monitor() = default;

// The debugging row steps the machine itself; the listing, its cursor and
// the dump are the monitor's.
void Z80Monitor::BuildDebugRow() {
  debugRow_ = new DebugRow(m_, debugger_, this);
  debugRow_->setGeometry(0, 584, kWidth, 60);
  // Reading the cursor also clears it, so a second "Run to cursor" without a new click gets -1 and
  // does nothing.
  debugRow_->takeCursor = [this] { return std::exchange(cursor_, -1); };
  debugRow_->beforeRun = [this] { listStart_ = -1; };
  debugRow_->afterRun = [this] { AfterRun(); };
  // An address of 0 or more pins the listing there and moves the dump to the start of its row,
  // 8123h to 8120h. With -1 the listing follows PC again and the dump stays where it is.
  debugRow_->showAt = [this](int address) {
    listStart_ = address;
    if (address >= 0) ScrollMemTo(address & ~0xF);
    Redraw();
  };
  debugRow_->changed = [this] { Redraw(); };
  listing_->onClick = [this](int line) { SetCursorLine(line); };
}

void Z80Monitor::StepOver() { debugRow_->StepOver(); }
void Z80Monitor::StepOut() { debugRow_->StepOut(); }
void Z80Monitor::RunToCursor() { debugRow_->RunToCursor(); }
bool Z80Monitor::GoTo(const QString& where) { return debugRow_->GoTo(where); }
bool Z80Monitor::Poke(const QString& text) { return debugRow_->Poke(text); }

void Z80Monitor::SetCursorLine(int line) {
  // Turns a line number into the address noted at the last redraw. A number outside the listing,
  // also a negative one, clears the cursor and the mark.
  cursor_ = line >= 0 && line < static_cast<int>(listAddresses_.size()) ? listAddresses_[line] : -1;
  listing_->SetMarked(cursor_ >= 0 ? line : -1);
}

void Z80Monitor::AddLabels(const std::vector<std::string>& labels) {
  // Works on a copy of the present symbols and hands the whole set back, so the names known before
  // stay beside the new labels. The redraw brings them into the listing.
  Symbols s = debugger_.symbols();
  s.AddAssemblerLabels(labels);
  debugger_.SetSymbols(std::move(s));
  Redraw();
}

QString Z80Monitor::StopText() const { return QString::fromStdString(debugger_.StopReason()); }

void Z80Monitor::AfterRun() {
  // A run that ended without a break leaves the window as it is, hidden or behind others. On a
  // break a set comeForward replaces showing and raising.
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

// Lets the listing follow PC again and clears the old stop before the loop starts, since AfterRun
// judges the run by the stop it finds afterwards. The call stays in RunLoop until the run is over.
void Z80Monitor::Run() {
  listStart_ = -1;
  debugger_.ClearStop();
  m_.cpu.running = 1;
  RunLoop(m_);
  AfterRun();
}

// Only lowers the flag. The loop ends on its own, and the Run that started it then goes on to
// AfterRun.
void Z80Monitor::Stop() { m_.cpu.running = 0; }

void Z80Monitor::Step() {
  listStart_ = -1;
  debugger_.ClearStop();
  // With the flag at 0 the same loop serves for a single step. It is the flag Stop lowers, so a
  // Step pressed during a run asks the outer loop to end as well.
  m_.cpu.running = 0;
  RunLoop(m_);
  AfterRun();
}

void Z80Monitor::RaiseInt() {
  // A request made while IFF1 is not 1 is dropped and not kept for a later enable. RaiseNmi has no
  // such condition.
  if (m_.cpu.IFF1 == 1) m_.cpu.intRequest = 1;
}

void Z80Monitor::RaiseNmi() { m_.cpu.nmiRequest = 1; }

void Z80Monitor::ResetCpu() {
  CpuReset(m_);
  Redraw();
}

// The :: is needed because inside the class the method hides the free function of the same name.
void Z80Monitor::MissingOP() { ::MissingOP(m_); }

// "Step back" and "Back to previous frame": the history's own primitives,
// in a row of their own under the panes, then the redraw.
void Z80Monitor::BuildStepBack() {
  int x = 8;
  // The first pass finds stepBack_ still null and stores its button there, the second fills
  // previousFrame_, so the order of the two entries matters. Both buttons stay off until
  // SetTimeline is given a history.
  for (const auto& [caption, toFrame, w] :
       {std::tuple{QT_TR_NOOP("Step back"), false, 100}, std::tuple{QT_TR_NOOP("Back to previous frame"), true, 180}}) {
    auto* button = new QPushButton(tr(caption), this);
    // The name stays the untranslated caption, so a lookup by name works in any language.
    button->setObjectName(caption);
    button->setGeometry(x, kHeight - 32, w, 26);
    button->setEnabled(false);
    // The history is gone back into only where the machine stands still.
    connect(button, &QPushButton::clicked, this, [this, previousFrame = toFrame] {
      if (!timeline_ || m_.cpu.running == 1) return;
      // An empty answer means that the step back worked; any other text is shown as a warning. The
      // window is redrawn in both cases.
      const std::string why = previousFrame ? timeline_->BackToPreviousFrame(m_) : timeline_->StepBack(m_);
      if (!why.empty()) m_.host->Message(why, "Z80mon", Icon::Warning);
      Redraw();
    });
    (stepBack_ ? previousFrame_ : stepBack_) = button;
    x += w + 8;
  }
}

void Z80Monitor::SetTimeline(Timeline* timeline) {
  // The history is only pointed to, not owned. It must outlive the window's use of it or be taken
  // away with a null pointer, which turns both buttons off.
  timeline_ = timeline;
  for (QPushButton* b : {stepBack_, previousFrame_}) b->setEnabled(timeline_ != nullptr);
}

void Z80Monitor::RefreshTick() {
  // The timer keeps ticking while the window is hidden, and those ticks end here. On a visible
  // window the rate is renewed also when the machine stands still: an unchanged total gives a
  // difference of 0 and the text "0".
  if (!isVisible()) return;
  const uint64_t t = m_.cpu.cycleTotal;
  // A total below the last one was restarted in between: all of it is new.
  rate_->setText(RateText(t >= prevTotal_ ? t - prevTotal_ : t));
  prevTotal_ = t;
  if (m_.cpu.running == 1) Redraw();
}

QString Z80Monitor::AppDir() const {
  return appDir_.isEmpty() ? QCoreApplication::applicationDirPath() : appDir_;
}

// The list shows the folder the loader reads, so every name in it is found.
void Z80Monitor::ToggleBinList() {
  if (!binList_->isHidden()) {
    binList_->hide();
    return;
  }
  // Filled anew at each opening, so files added since the last time show up.
  binList_->clear();
  const QDir dir(AppDir());
  binList_->addItems(dir.entryList({"*.obj", "*.rom", "*.bin"}, QDir::Files | QDir::Readable, QDir::Name));
  binList_->show();
  binList_->raise();
}

void Z80Monitor::LoadBin(const QString& name) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const QString path = QDir(AppDir()).filePath(name);
  // The file is read into a buffer of its own, so a failed read returns below before RAM is
  // touched. The wait cursor is taken back before a message can appear.
  std::vector<uint8_t> bytes;
  const std::string error = ReadBinaryImage(path.toStdString(), bytes);
  QGuiApplication::restoreOverrideCursor();
  binList_->hide();
  if (!error.empty()) {
    m_.host->Message(tr("Load Bin: cannot read %1: %2")
                         .arg(QDir::toNativeSeparators(path), QString::fromStdString(error))
                         .toStdString(),
                     "", Icon::Warning);
    return;
  }
  // Writes straight into the RAM image from address 0, not through the memory map as Poke does. It
  // relies on ReadBinaryImage giving no more bytes than the image holds. Bytes beyond the end of a
  // shorter file keep their values, and PC is not moved.
  std::copy(bytes.begin(), bytes.end(), m_.mem.image.begin());
  Redraw();
}

bool Z80Monitor::ScreenChecked() const { return screen_->isChecked(); }
bool Z80Monitor::BorderChecked() const { return border_->isChecked(); }
bool Z80Monitor::LinkChecked() const { return link_->isChecked(); }
QString Z80Monitor::LinkServer() const { return linkServer_->text(); }

void Z80Monitor::LinkAtStartUp() {
  if (!LinkChecked()) return;
  // The fixed service name, whatever the box beside the check shows.
  linkConnected_ = linkObject_.Create();
  if (!linkConnected_)
    m_.host->Message("Could not establish connection with Ostrivan.", "Z80 Module Template", Icon::None);
}

void Z80Monitor::ReleaseLink() { linkObject_.Release(); }

// Closing only hides the window; it keeps all its state.
void Z80Monitor::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}
