// The "Breakpoints" window and the monitor's debugging row used as a user
// would: a breakpoint typed into the form stops a run of the monitor, which
// comes forward and says why; the list edits, and comes back at the next start.

#include "ui/breakpoints_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <fstream>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"
#include "ui/z80_monitor.h"
#include "ui/z80_monitor_pane.h"

namespace {

// Ends a run that no break stopped.
class GuardHost : public HeadlessHost {
 public:
  Z80Monitor* monitor = nullptr;
  // Counts on through a whole test and is not set back between runs, so a later run may reach the
  // next multiple of 20 after fewer than 20 frames of its own.
  int frames = 0;
  void Yield() override {
    if (++frames % 20 == 0 && monitor) monitor->Stop();
  }
  void RedrawMonitor() override {
    if (monitor) monitor->Redraw();
  }
};

// 8000 LD B,5 / 8002 LOOP: LD A,B / LD (9000h),A / CALL 8010h / DJNZ LOOP / *BREAK; 8010 INC C / RET
const std::vector<uint8_t> kProgram = {0x06, 0x05, 0x78, 0x32, 0x00, 0x90, 0xCD, 0x10,
                                       0x80, 0x10, 0xF7, 0xFD, 0xF3, 0x00, 0x00, 0x00, 0x0C, 0xC9};

// The window and the monitor share one debugger: rules entered in the window's form act on runs
// started from the monitor's buttons. The members are destroyed in reverse order, so the window
// goes before the monitor whose debugger it uses, and the monitor before its machine.
class BreakpointsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    ClearSettings();
    SetPortElement(m, 2, 0xB0);
    m.options.fast = m.options.noRom = true;
    m.host = &host;
    host.monitor = &mon;
    std::copy(kProgram.begin(), kProgram.end(), m.mem.image.begin() + 0x8000);
    m.cpu.PC = 0x8000;
    m.cpu.SP = 0xA000;
    window = std::make_unique<BreakpointsWindow>(mon.debugger());
  }

  // Finds a child by its object name, a line edit unless another type is given. ASSERT_NE cannot
  // be used in a function that returns a value, so a wrong name is reported but the null pointer
  // is still returned to the caller.
  template <typename W = QLineEdit>
  W* Get(QWidget* in, const char* name) {
    W* w = in->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Fills the fields without submitting them; AddFromForm or ChangeFromForm does that. The
  // "physical" box is not touched and keeps its state from one call to the next.
  void Form(const char* kind, const char* where, const char* condition = "", int hits = 1, bool log = false) {
    Get<QComboBox>(window.get(), "kind")->setCurrentText(kind);
    Get(window.get(), "where")->setText(where);
    Get(window.get(), "condition")->setText(condition);
    Get<QSpinBox>(window.get(), "hits")->setValue(hits);
    Get<QComboBox>(window.get(), "action")->setCurrentIndex(log ? 1 : 0);
  }
  void Click(QWidget* in, const char* button) { Get<QPushButton>(in, button)->click(); }
  QString Cell(int row, int column) { return window->list()->item(row, column)->text(); }

  Machine m;
  GuardHost host;
  Z80Monitor mon{m};
  std::unique_ptr<BreakpointsWindow> window;
};

TEST_F(BreakpointsTest, ABreakHitBringsTheMonitorForwardWithItsReason) {
  struct Row {
    const char *kind, *where, *condition;
    int hits;
    int pc;
    const char* said;
  };
  // Row 1: B counts 5, 4, 3, so the third arrival at 8002h stops before LD A,B. Row 2: the first
  // pass writes 05h and the second 04h, and the run stops after the writing instruction, with PC
  // at 8006h. Row 3: C is FFh at 8010h, and INC C makes it 0 by 8011h.
  const Row rows[] = {
      {"execute", "8002h", "B==3", 1, 0x8002, "breakpoint 1 at 8002h: B==3"},
      {"write", "9000h", "", 2, 0x8006, "write of 04h to 9000h at 8003h (hit 2)"},
      {"execute", "8010h-8011h", "C==0", 1, 0x8011, "breakpoint 1 at 8011h: C==0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.said);
    // An emptied list numbers its rules from 1 again, which the expected "breakpoint 1" relies on.
    mon.debugger().Clear();
    // C must be FFh for the third row, where one INC C has to give 0. B needs no value, as the
    // program loads it first.
    m.cpu.PC = 0x8000, m.cpu.SP = 0xA000, m.cpu.C = 0xFF;
    Form(r.kind, r.where, r.condition, r.hits);
    ASSERT_TRUE(window->AddFromForm()) << window->shownMessage().toStdString();
    // Hidden first, so that being visible afterwards can only come from the stop.
    mon.hide();
    Click(&mon, "Run");
    EXPECT_EQ(m.cpu.PC, r.pc);
    EXPECT_TRUE(mon.isVisible()) << "the monitor comes forward";
    EXPECT_EQ(Get<QLabel>(&mon, "stopReason")->text(), r.said);
    window->Refresh();
    // arg replaces both %1 marks, so two hits read "2 of 2".
    EXPECT_EQ(Cell(0, 5), r.hits > 1 ? QString("%1 of %1").arg(r.hits) : "1");
  }
  // A bad condition is refused in the window's words and arms nothing.
  mon.debugger().Clear();
  Form("execute", "8002h", "B==");
  EXPECT_FALSE(window->AddFromForm());
  EXPECT_EQ(window->shownMessage(), "condition B==: the expression ends too early");
  // The list was emptied just before, so a refused rule must leave nothing armed.
  EXPECT_FALSE(m.breaks.armed);
}

TEST_F(BreakpointsTest, TheListEditsAndComesBackAtTheNextStart) {
  TempDir dir;
  const QString symbols = dir.filePath("prog.sym");
  std::ofstream(symbols.toStdString()) << "LOOP\tEQU\t08002H\nSUB\tEQU\t08010H\n";
  ASSERT_TRUE(window->LoadSymbols(symbols)) << window->shownMessage().toStdString();
  Form("execute", "LOOP", "B==2");
  ASSERT_TRUE(window->AddFromForm());
  Form("rw", "9000h-90FFh", "", 3, true);
  Get<QCheckBox>(window.get(), "physical")->setChecked(true);
  ASSERT_TRUE(window->AddFromForm());
  Form("out", "5Ah");
  ASSERT_TRUE(window->AddFromForm());
  ASSERT_EQ(window->list()->rowCount(), 3);
  // Edit the second, switch off the third, delete the first.
  window->list()->setCurrentCell(1, 0);
  // The form still held the "out" rule added last, so this text must come from the chosen row.
  EXPECT_EQ(Get(window.get(), "where")->text(), "9000h-90FFh") << "choosing a row fills the form";
  Get(window.get(), "condition")->setText("A!=0");
  ASSERT_TRUE(window->ChangeFromForm());
  window->list()->item(2, 1)->setCheckState(Qt::Unchecked);
  // Find takes the rule's number, not its row: the third rule is in row 2, counted from 0.
  EXPECT_FALSE(mon.debugger().Find(3)->rule.enabled);
  window->list()->setCurrentCell(0, 0);
  Click(window.get(), "Delete");
  ASSERT_EQ(window->list()->rowCount(), 2);
  // With the first rule deleted, the edited second one has moved up to row 0.
  EXPECT_EQ(Cell(0, 4), "A!=0");
  EXPECT_EQ(Cell(0, 2), "rw (image)");
  EXPECT_EQ(Cell(0, 6), "log");

  // The next start: a new machine, monitor and window read the settings.
  Machine next;
  // The fixture's monitor and window are still alive here, so what the new ones read was saved
  // while the list was edited, not when the old ones closed.
  Z80Monitor monitor(next);
  BreakpointsWindow again(monitor.debugger());
  const auto& list = monitor.debugger().List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].rule.kind, BreakKind::Access);
  EXPECT_TRUE(list[0].rule.physical);
  EXPECT_EQ(list[0].rule.where, "9000h-90FFh");
  EXPECT_EQ(list[0].rule.condition, "A!=0");
  EXPECT_EQ(list[0].rule.hits, 3);
  EXPECT_EQ(list[0].rule.action, BreakAction::Log);
  EXPECT_EQ(list[1].rule.kind, BreakKind::Out);
  EXPECT_FALSE(list[1].rule.enabled);
  EXPECT_EQ(monitor.debugger().symbols().Find("SUB"), 0x8010) << "the symbol file comes back too";
}

TEST_F(BreakpointsTest, TheMonitorStepsOverAndOutAndRunsToTheCursor) {
  mon.show();
  Get(&mon, "goTo")->setText("8000h");
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  // Three Step overs: LD B / LD A,B / LD (9000h),A, then the CALL as one step.
  for (int i = 0; i < 4; ++i) Click(&mon, "Step over");
  EXPECT_EQ(m.cpu.PC, 0x8009);
  EXPECT_EQ(m.cpu.C, 0x00) << "the subroutine ran";
  // The RET has taken the return address off the stack again.
  EXPECT_EQ(m.cpu.SP, 0xA000);
  Click(&mon, "Step");  // DJNZ back
  // DJNZ has brought B from 5 to 4, so it jumps back to 8002h.
  EXPECT_EQ(m.cpu.PC, 0x8002);
  Click(&mon, "Step");
  Click(&mon, "Step");
  Click(&mon, "Step");  // into the CALL
  EXPECT_EQ(m.cpu.PC, 0x8010);
  // Runs the rest of the subroutine, INC C and RET, and stops at the return address.
  Click(&mon, "Step out");
  EXPECT_EQ(m.cpu.PC, 0x8009);
  EXPECT_EQ(Get<QLabel>(&mon, "stopReason")->text(), "step out to 8009h");

  // Run to cursor: the listing line clicked last.
  auto* listing = Get<TextPane>(&mon, "listing");
  const QStringList lines = listing->Lines();
  ASSERT_GE(lines.size(), 2);
  ASSERT_EQ(lines[1], " 800B *BREAK");
  mon.SetCursorLine(1);
  EXPECT_EQ(listing->marked(), 1);
  Click(&mon, "Run to cursor");
  // The remaining passes run until B is 0 and DJNZ falls through. The stop comes before *BREAK is
  // executed, since that would leave PC at 800Dh.
  EXPECT_EQ(m.cpu.PC, 0x800B);
  EXPECT_EQ(m.cpu.B, 0);
  EXPECT_EQ(Get<QLabel>(&mon, "stopReason")->text(), "run to 800Bh");

  // Go to moves the listing and the dump; Poke writes typed bytes.
  ASSERT_TRUE(mon.GoTo("8010h"));
  EXPECT_TRUE(listing->Lines()[0].startsWith(" 8010 INC C"));
  EXPECT_TRUE(Get<TextPane>(&mon, "memDump")->Lines()[1].startsWith("08010: 0C C9"));
  Get(&mon, "poke")->setText("8010h: 3E 12 c9");
  // The key event goes straight to the box, so it needs no keyboard focus.
  QCoreApplication::sendEvent(Get(&mon, "poke"), &ret);
  // The second of the three typed bytes, which replaces the RET.
  EXPECT_EQ(m.mem.image[0x8011], 0x12);
  EXPECT_EQ(Get(&mon, "poke")->text(), "") << "taken";
  // 1G is not a hex number, so the line is refused; below, an unknown name is refused in the same
  // way.
  EXPECT_FALSE(mon.Poke("8010h: 3E 1G"));
  EXPECT_FALSE(mon.GoTo("NOWHERE"));
}

TEST_F(BreakpointsTest, TheTraceRowWritesTheInstructionsOfItsRange) {
  TempDir dir;
  const QString file = dir.filePath("run.trace");
  Get(window.get(), "traceFile")->setText(file);
  Get(window.get(), "traceRange")->setText("8010h-8011h");
  Get<QPushButton>(window.get(), "Trace")->click();
  ASSERT_TRUE(mon.debugger().tracing()) << window->shownMessage().toStdString();
  Click(&mon, "Run");  // to the *BREAK
  // The same button ends the trace, and the file is read only after that.
  Get<QPushButton>(window.get(), "Trace")->click();
  EXPECT_FALSE(mon.debugger().tracing());
  std::ifstream f(file.toStdString());
  const std::string text(std::istreambuf_iterator<char>(f), {});
  // B runs from 5 to 0, so the subroutine is called five times with two instructions each.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << "INC C and RET, five times";
  EXPECT_EQ(text.substr(0, 22), "8010  0C          INC ");
  Get(window.get(), "traceRange")->setText("9000h-8000h");
  Get<QPushButton>(window.get(), "Trace")->click();
  // A range that ends before it starts does not switch tracing on.
  EXPECT_FALSE(mon.debugger().tracing());
  EXPECT_EQ(window->shownMessage(), "the range 9000h-8000h ends before it starts");
}

// Both Browse… buttons take what their file dialog chose; a cancelled one changes nothing.
TEST_F(BreakpointsTest, TheBrowseButtonsTakeTheChosenFile) {
  TempDir dir;
  const QString symbols = dir.filePath("game.sym"), trace = dir.filePath("chosen.trace");
  std::ofstream(symbols.toStdString()) << "LOOP EQU 8002H\n";
  QString offered;
  struct Case {
    const char* button;
    QString chosen;
    QString symbolFile, traceFile;  // the rows afterwards
  };
  // An empty choice stands for a cancelled dialog. The cases build on each other: the last one
  // still expects the symbol file that the third one chose.
  const Case cases[] = {
      {"Browse…", "", "", "trace.txt"},
      {"traceBrowse", "", "", "trace.txt"},
      {"Browse…", symbols, symbols, "trace.txt"},
      {"traceBrowse", trace, symbols, trace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.chosen.toStdString());
    // These functions take the place of the real dialogs, which would wait for a user.
    window->chooseFile = [&] { return c.chosen; };
    window->chooseTraceFile = [&](const QString& current) {
      offered = current;
      return c.chosen;
    };
    Click(window.get(), c.button);
    EXPECT_EQ(Get(window.get(), "symbolFile")->text(), c.symbolFile);
    EXPECT_EQ(Get(window.get(), "traceFile")->text(), c.traceFile);
  }
  // The last case left this value: the row still held the old name when the dialog was asked.
  EXPECT_EQ(offered, "trace.txt") << "the trace dialog starts from the name in the row";
  // No other step loads symbols, so choosing the file is enough to read it.
  EXPECT_EQ(mon.debugger().symbols().Find("LOOP"), 0x8002);
  // The trace goes to the chosen file.
  Get<QPushButton>(window.get(), "Trace")->click();
  Click(&mon, "Run");
  Get<QPushButton>(window.get(), "Trace")->click();
  EXPECT_TRUE(QFileInfo(trace).size() > 0) << window->shownMessage().toStdString();
}

TEST_F(BreakpointsTest, TheAddressBoxReadsHexWithItsMarkAndNeedsNoReturn) {
  // 10000h is one more than FFFFh, the highest address PC can hold.
  EXPECT_EQ(Get(&mon, "addressBox")->text(), "10000h");
  Get<QCheckBox>(&mon, "Address")->setChecked(true);
  // The same address in four spellings; the last shows that digits without a mark are read as hex
  // too, in small letters as well.
  for (const char* typed : {"800Bh", "0x800B", "$800B", "800b"}) {
    SCOPED_TRACE(typed);
    m.cpu.PC = 0x8000, m.cpu.SP = 0xA000;
    Get(&mon, "addressBox")->setText(typed);  // no Return
    Click(&mon, "Run");
    // The address break stops in front of the *BREAK at 800Bh, after the five passes of the loop;
    // executing it would have moved PC on to 800Dh.
    EXPECT_EQ(m.cpu.PC, 0x800B);
    EXPECT_EQ(Get<QLabel>(&mon, "stopReason")->text(), "Address break at 800Bh");
  }
}

}  // namespace
