// The Z80 monitor window driven as a user would: typing into its boxes,
// pressing its buttons, moving its scroll bars, with the machine running
// the placeholder executors (every opcode a 4 T-state NOP).

#include "ui/z80_monitor.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "core/memory_state.h"
#include "hw/memory.h"
#include "hw/memory_state.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "support/temp_dir.h"
#include "ui/z80_monitor_dump.h"
#include "ui/z80_monitor_mem_pane.h"
#include "ui/z80_monitor_pane.h"

namespace {

// Routes the end-of-run redraw to the window, as the emulator's host does,
// and lets a test act inside the once-per-frame yield.
class MonitorHost : public HeadlessHost {
 public:
  Z80Monitor* monitor = nullptr;
  std::function<void(int frame)> onYield;
  int frames = 0, redraws = 0;
  void Yield() override {
    ++frames;
    if (onYield) onYield(frames);
  }
  void RedrawMonitor() override {
    ++redraws;
    if (monitor) monitor->Redraw();
  }
};

// The application made by the first fixture is deleted after the last test,
// so that the font caches it owns are released before the sanitizer build's
// leak check.
class QtAppCleanup : public ::testing::Environment {
 public:
  void TearDown() override { delete QCoreApplication::instance(); }
};
[[maybe_unused]] const auto* const kQtAppCleanup = ::testing::AddGlobalTestEnvironment(new QtAppCleanup);

class MonitorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char arg0[] = "test_ui";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
  }

  void SetUp() override {
    SetPortElement(m, 2, 0xB0);  // all four pages user RAM
    m.options.fast = true;
    m.options.noRom = true;
    m.host = &host;
    host.monitor = &mon;
  }

  template <typename W = QLineEdit>
  W* Get(const char* name) {
    W* w = mon.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPushButton* Button(const char* name) { return Get<QPushButton>(name); }
  QStringList Pane(const char* name) { return Get<TextPane>(name)->Lines(); }

  // Replaces the box's text key by key, then presses Enter if asked.
  static void Type(QLineEdit* box, const QString& text, bool enter = true) {
    box->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &del);
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(box, &press);
    }
    if (enter) {
      QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QCoreApplication::sendEvent(box, &ret);
    }
  }

  // Stops a run that no break ended, so a broken break fails instead of hanging.
  void GuardRun(int frames) {
    host.onYield = [this, frames](int frame) {
      if (frame >= frames) {
        guardHit = true;
        mon.Stop();
      }
    };
  }

  Machine m;
  MonitorHost host;
  Z80Monitor mon{m};
  bool guardHit = false;
};

TEST_F(MonitorTest, RegisterEntryParsesHexAndClamps) {
  using Field = int (*)(const Machine&);
  struct Case {
    const char* box;
    const char* typed;
    Field field;
    int expected;
    const char* shown;
  };
  const Case cases[] = {
      {"PC", "FFFF", [](const Machine& m) { return m.cpu.PC; }, 0xFFFF, "FFFF"},
      {"PC", "10000", [](const Machine& m) { return m.cpu.PC; }, 0xFFFF, "FFFF"},
      {"PC", "XYZ", [](const Machine& m) { return m.cpu.PC; }, 0, "0000"},
      // Far beyond any register: saturates, never wraps to a small value.
      {"PC", "123456789ABCDEF0123", [](const Machine& m) { return m.cpu.PC; }, 0xFFFF, "FFFF"},
      {"SP", "", [](const Machine& m) { return m.cpu.SP; }, 0, "0000"},
      {"IX", " abcd ", [](const Machine& m) { return m.cpu.IX; }, 0xABCD, "ABCD"},
      {"A", "1FF", [](const Machine& m) { return int(m.cpu.A); }, 0xFF, "FF"},
      {"H", "-1", [](const Machine& m) { return int(m.cpu.H); }, 0, "00"},
      {"B'", "7G", [](const Machine& m) { return int(m.cpu.alt.B); }, 0, "00"},
      {"L'", "c", [](const Machine& m) { return int(m.cpu.alt.L); }, 0x0C, "0C"},
      {"I", "12", [](const Machine& m) { return m.cpu.I; }, 0x12, "12"},
      {"R", "123", [](const Machine& m) { return m.cpu.R; }, 0xFF, "FF"},
      {"ZF", "2", [](const Machine& m) { return int(m.cpu.ZF); }, 1, "1"},
      {"CF'", "0", [](const Machine& m) { return int(m.cpu.alt.CF); }, 0, "0"},
      {"IM", "2", [](const Machine& m) { return m.cpu.IM; }, 1, "1"},
      {"IFF2", "A", [](const Machine& m) { return int(m.cpu.IFF2); }, 1, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " <- \"" + c.typed + "\"");
    m.cpu.PC = 0x1234, m.cpu.SP = 0x4321, m.cpu.IX = 0x1111, m.cpu.A = 0x55, m.cpu.H = 0x77;
    m.cpu.alt.B = 0x66, m.cpu.alt.L = 0x99, m.cpu.I = 0, m.cpu.R = 0, m.cpu.ZF = 0;
    m.cpu.alt.CF = 1, m.cpu.IM = 0, m.cpu.IFF2 = 0;
    Type(Get(c.box), c.typed);
    EXPECT_EQ(c.field(m), c.expected);
    EXPECT_EQ(Get(c.box)->text(), c.shown);
  }
  EXPECT_EQ(m.cpu.SP, 0x4321) << "only the box's own field changes";
}

TEST_F(MonitorTest, TypingWithoutEnterChangesNothing) {
  m.cpu.A = 0x55;
  mon.Redraw();
  Type(Get("A"), "12", false);
  EXPECT_EQ(m.cpu.A, 0x55);
  mon.Redraw();
  EXPECT_EQ(Get("A")->text(), "55");
}

// The live refresh of a running machine must not wipe a value being typed;
// once the box loses the focus the next redraw restores it.
TEST_F(MonitorTest, RedrawSparesTheBoxBeingTyped) {
  m.cpu.B = 0x55;
  mon.show();
  QApplication::setActiveWindow(&mon);
  Get("B")->setFocus();
  ASSERT_TRUE(Get("B")->hasFocus());
  Type(Get("B"), "3", false);
  mon.Redraw();
  EXPECT_EQ(Get("B")->text(), "3");
  Get("C")->setFocus();
  mon.Redraw();
  EXPECT_EQ(Get("B")->text(), "55");
  EXPECT_EQ(m.cpu.B, 0x55);
  Get("B")->setFocus();
  Type(Get("B"), "3");
  EXPECT_EQ(Get("B")->text(), "03") << "Enter in a focused box still normalises it";
}

TEST_F(MonitorTest, RedrawShowsEveryRegisterNormalised) {
  m.cpu.IX = 0xA, m.cpu.PC = 0xBEEF, m.cpu.alt.E = 0x7, m.cpu.R = 0x80, m.cpu.IM = 1;
  m.cpu.YF = 0, m.cpu.instructions = 1234, m.cpu.frameClock = 999;
  m.cpu.SP = 0x10000;  // a POP at FFFE leaves SP here until the next access
  mon.Redraw();
  EXPECT_EQ(Get("SP")->text(), "0000");
  EXPECT_EQ(Get("IX")->text(), "000A");
  EXPECT_EQ(Get("PC")->text(), "BEEF");
  EXPECT_EQ(Get("E'")->text(), "07");
  EXPECT_EQ(Get("R")->text(), "80");
  EXPECT_EQ(Get("IM")->text(), "1");
  EXPECT_EQ(Get("YF")->text(), "0");
  EXPECT_FALSE(Get("YF")->isEnabled());
  EXPECT_EQ(Get("instructions")->text(), "1234");
  EXPECT_EQ(Get("cycles")->text(), "999");
  EXPECT_EQ(Pane("listing").size(), 11);
  // The bars follow PC and R over their background's width.
  EXPECT_EQ(Get<QLabel>("rBar")->width(), (Get<QLabel>("rBarBack")->width() * 0x80 + 127) / 255);
}

TEST_F(MonitorTest, StepTakesPendingInterruptAndFirstHandlerInstruction) {
  m.cpu.IM = 1, m.cpu.IFF1 = 1, m.cpu.intRequest = 1;
  m.cpu.PC = 0x1000, m.cpu.SP = 0x8000;
  Button("Step")->click();
  EXPECT_EQ(m.cpu.PC, 0x0039);
  EXPECT_EQ(m.cpu.IFF1, 0);
  EXPECT_EQ(m.cpu.SP, 0x7FFE);
  EXPECT_EQ(m.mem.image[0x7FFE], 0x00);
  EXPECT_EQ(m.mem.image[0x7FFF], 0x10);
  EXPECT_EQ(m.cpu.instructions, 1);
  EXPECT_EQ(m.cpu.running, 0);
  EXPECT_EQ(Get("PC")->text(), "0039");
}

TEST_F(MonitorTest, IntOnlyWithIff1NmiAlways) {
  for (uint8_t iff1 : {0, 1}) {
    m.cpu.IFF1 = iff1, m.cpu.intRequest = 0, m.cpu.nmiRequest = 0;
    Button("INT")->click();
    EXPECT_EQ(m.cpu.intRequest, iff1);
    Button("NMI")->click();
    EXPECT_EQ(m.cpu.nmiRequest, 1);
  }
}

TEST_F(MonitorTest, ResetIsTheProcessorResetOnly) {
  m.cpu.PC = 0x1234, m.cpu.SP = 0x100, m.cpu.A = 0, m.cpu.B = 0x42;
  for (int i = 0; i < 16; ++i) m.mem.image[i] = uint8_t(i * 3);
  m.ports[7] = 0x99;
  mon.Redraw();
  const QStringList mem = Pane("memDump");
  Button("RESET")->click();
  EXPECT_EQ(Get("PC")->text(), "0000");
  EXPECT_EQ(Get("SP")->text(), "FFFF");
  EXPECT_EQ(Get("A")->text(), "FF");
  EXPECT_EQ(Get("B")->text(), "42");
  EXPECT_EQ(Pane("memDump"), mem);
  EXPECT_EQ(m.ports[7], 0x99);
}

TEST_F(MonitorTest, RunUntilStopAndNestedRuns) {
  struct Case {
    const char* name;
    std::function<void(int frame)> onYield;
    int frames, redraws;
  };
  const Case cases[] = {
      {"Stop ends the run", [this](int f) { if (f == 2) Button("Stop")->click(); }, 2, 1},
      // The inner loop ends at Stop, the outer one at its next check.
      {"Run inside a run",
       [this](int f) {
         if (f == 1) Button("Run")->click();
         if (f == 3) Button("Stop")->click();
       },
       3, 2},
      // Step during a run does one more pass and leaves the machine stopped;
      // that pass still sees the ending frame's clock, so it ends a frame too.
      {"Step inside a run", [this](int f) { if (f == 2) Button("Step")->click(); }, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.frames = host.redraws = 0;
    host.onYield = c.onYield;
    Button("Run")->click();
    EXPECT_EQ(m.cpu.running, 0);
    EXPECT_EQ(host.frames, c.frames);
    EXPECT_EQ(host.redraws, c.redraws);
    EXPECT_EQ(Get("instructions")->text(), QString::number(m.cpu.instructions));
  }
}

TEST_F(MonitorTest, BreakConditionsStopTheRun) {
  struct Case {
    const char* name;
    bool debug, onAddress;
    const char* address;
    bool onCount;
    const char* count;
    int stopsAt;  // instruction counter at the stop; 0: no break, the guard stopped it
  };
  const Case cases[] = {
      {"address", true, true, "0100", false, "", 0x100},
      {"count", true, false, "", true, "5000", 5000},
      {"both, count first", true, true, "0100", true, "100", 100},
      {"both, address first", true, true, "20", true, "100", 0x20},
      {"Debug unchecked", false, true, "0100", true, "100", 0},
      {"nothing ticked", true, false, "0100", false, "100", 0},
      {"initial address 65536 never matches", true, true, "65536", false, "", 0},
      {"garbage count never matches", true, false, "", true, "12x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.cpu.PC = 0, m.cpu.instructions = 0, guardHit = false;
    Get<QCheckBox>("Debug")->setChecked(c.debug);
    Get<QCheckBox>("Address")->setChecked(c.onAddress);
    Get<QCheckBox>("Instcount")->setChecked(c.onCount);
    if (*c.address) Type(Get("addressBox"), c.address);
    if (*c.count) Type(Get("countBox"), c.count);
    EXPECT_EQ(Get<QGroupBox>("breakFrame")->isEnabled(), c.debug);
    GuardRun(3);
    Button("Run")->click();
    EXPECT_EQ(guardHit, c.stopsAt == 0);
    if (c.stopsAt) {
      EXPECT_EQ(m.cpu.instructions, c.stopsAt);
      EXPECT_EQ(m.cpu.PC, c.stopsAt);  // one NOP per pass from 0
      EXPECT_EQ(Get("PC")->text(), QString("%1").arg(c.stopsAt, 4, 16, QChar('0')).toUpper());
    }
  }
}

TEST_F(MonitorTest, RunFromAnAddressBreakMovesOn) {
  Get<QCheckBox>("Address")->setChecked(true);
  Type(Get("addressBox"), "0100");
  GuardRun(20);
  Button("Run")->click();
  ASSERT_EQ(m.cpu.PC, 0x100);
  // The next stop is the same address one lap of the address space later.
  Button("Run")->click();
  EXPECT_FALSE(guardHit);
  EXPECT_EQ(m.cpu.PC, 0x100);
  EXPECT_EQ(m.cpu.instructions, 0x100 + 0x10000);
}

TEST_F(MonitorTest, TheSwitchesOtherPartsRead) {
  EXPECT_TRUE(mon.ScreenChecked());
  EXPECT_TRUE(mon.BorderChecked());
  EXPECT_FALSE(mon.LinkChecked());
  EXPECT_EQ(mon.LinkServer(), "ostrivan.server");
  EXPECT_TRUE(Get<QCheckBox>("Debug")->isChecked());
  EXPECT_TRUE(m.breaks.debug);
  EXPECT_FALSE(m.breaks.armed) << "nothing ticked costs the run loop nothing";
  bool screen = true;
  QObject::connect(&mon, &Z80Monitor::screenToggled, [&](bool on) { screen = on; });
  Get<QCheckBox>("Screen")->click();
  EXPECT_FALSE(screen);
  EXPECT_FALSE(mon.ScreenChecked());
  EXPECT_FALSE(m.options.monitorScreen);  // the renderer reads the mirror
  Get<QCheckBox>("Border")->click();
  EXPECT_FALSE(m.options.monitorBorder);
}

TEST_F(MonitorTest, MissingOpRedrawsTellsAndResets) {
  m.cpu.PC = 0x1234, m.cpu.instructions = 77, m.cpu.running = 1;
  MissingOP(m);  // what an executor calls
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "Missing OP 77");
  EXPECT_EQ(Get("PC")->text(), "1234") << "the window shows the failing state";
  EXPECT_EQ(Get("instructions")->text(), "77");
  EXPECT_EQ(m.cpu.PC, 0);
  EXPECT_EQ(m.cpu.instructions, 0);
  EXPECT_EQ(m.cpu.running, 1) << "a running machine goes on from the reset state";
}

TEST_F(MonitorTest, ClosingHides) {
  mon.show();
  Get<QScrollBar>("memScroll")->setValue(3);
  EXPECT_FALSE(mon.close());
  EXPECT_FALSE(mon.isVisible());
  mon.show();
  EXPECT_EQ(Pane("memDump")[1].left(7), "00030: ");
}


// The dumps: five-digit addresses, a blank after every byte, the
// character part through the display character table.
TEST_F(MonitorTest, DumpRowsAndCharacters) {
  const uint8_t bytes[16] = {0x41, 0x0D, 0x80, 0xA5, 0x7F, 0x9F, 0x20, 0x7E,
                             0x1F, 0xA0, 0xFF, 0x30, 0x8B, 0x9B, 0x61, 0x00};
  std::copy(std::begin(bytes), std::end(bytes), m.mem.image.begin() + 0x1230);
  EXPECT_EQ(MemDumpRow(m, 0x1230),
            QString::fromUtf8("01230: 41 0D 80 A5 7F 9F 20 7E 1F A0 FF 30 8B 9B 61 00 "
                              "A.\u00C1.\u2588\u0160 ~...0\u2502\u2500a."));
  // Addresses past 0xFFFF read 0xFFFF.
  m.mem.image[0xFFFF] = 0x42;
  EXPECT_EQ(MemDumpRow(m, 0xFFF8).mid(7 + 8 * 3, 8 * 3), QString("42 ").repeated(8));
  m.ports[0xF7] = 0x01;
  m.ports[0xFF] = 0xAB;
  EXPECT_EQ(PortDumpRow(PortsView(m), 0xF0), "000F0: 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 AB ");
  EXPECT_EQ(PortDumpRow(PortsView(m), 0xF8).right(3 * 8), QString("AB ").repeated(8));

  mon.Redraw();
  const QStringList mem = Pane("memDump"), ports = Pane("portDump");
  ASSERT_EQ(mem.size(), 9);
  ASSERT_EQ(ports.size(), 9);
  EXPECT_EQ(mem[0], kMemDumpHeader);
  EXPECT_EQ(ports[0], kPortDumpHeader);
  EXPECT_EQ(mem[1], MemDumpRow(m, 0));
  EXPECT_EQ(mem[8].left(7), "00070: ");
  EXPECT_EQ(mem[1].size(), QString(kMemDumpHeader).size()) << "rows line up under the header";
}

TEST_F(MonitorTest, ScrollBarsMoveTheDumpsInRowsOfSixteen) {
  struct Case {
    const char* bar;
    int value;
    const char* pane;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"memScroll", 4085, "memDump", "0FF50: ", "0FFC0: "},
      {"memScroll", 1, "memDump", "00010: ", "00080: "},
      {"portScroll", 8, "portDump", "00080: ", "000F0: "},
      {"portScroll", 0, "portDump", "00000: ", "00070: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bar) + " " + std::to_string(c.value));
    Get<QScrollBar>(c.bar)->setValue(c.value);
    const QStringList lines = Pane(c.pane);
    EXPECT_EQ(lines[1].left(7), c.first);
    EXPECT_EQ(lines[8].left(7), c.last);
  }
  EXPECT_EQ(Get<QScrollBar>("memScroll")->maximum(), 4085);
  EXPECT_EQ(Get<QScrollBar>("portScroll")->maximum(), 8);
}

// Where a click puts the cursor on the dump's byte `i` (0..127) of the rows shown:
// on its first digit, or on its character.
QPoint DumpByteAt(const TextPane& pane, int i, bool character) {
  int y = 0;
  while (y < pane.height() && pane.LineAt(y) != 1 + i / 16) ++y;
  const int advance = QFontMetrics(pane.font()).horizontalAdvance(u'0');
  const int column = character ? 7 + 48 + i % 16 : 7 + i % 16 * 3;
  return {2 + column * advance + advance / 2, y + 1};
}

// Bytes typed into the dump land where the paging shows them: a click on
// the byte, two digits each, a key that is no digit ignored, Escape
// dropping a half-typed byte; the cursor moves on and takes the dump along.
TEST_F(MonitorTest, BytesTypedIntoTheDumpLandThroughTheMemoryMap) {
  struct Case {
    const char* what;
    uint8_t port2, port15;
    int address, image;  // the first byte typed, and where the paging keeps it
    bool onCharacter;
  };
  const Case cases[] = {
      {"user RAM", 0xB0, 0x00, 0x8010, 0x8010, false},
      {"video bank 1 at 8000h", 0x90, 0x04, 0x8123, kVideoBankBase[1] + 0x123, true},
      {"U3 at page 0", 0xB8, 0x00, 0x0040, 0xC040, false},
  };
  auto* pane = Get<MemDumpPane>("memDump");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPortElement(m, 2, c.port2);
    SetPortElement(m, 15, c.port15);
    std::fill_n(m.mem.image.begin() + c.image, 4, uint8_t{0x55});
    ASSERT_TRUE(mon.GoTo(QString::number(c.address, 16) + "h"));
    QTest::mouseClick(pane, Qt::LeftButton, {}, DumpByteAt(*pane, c.address & 0xF, c.onCharacter));
    ASSERT_EQ(pane->cursor(), c.address);
    QTest::keyClicks(pane, "3gC");  // g is no digit
    QTest::keyClicks(pane, "a");
    QTest::keyClick(pane, Qt::Key_5, Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_1);
    QTest::keyClick(pane, Qt::Key_Escape);
    QTest::keyClicks(pane, "7e");
    EXPECT_EQ(m.mem.image[c.image], 0x3C);
    EXPECT_EQ(m.mem.image[c.image + 1], 0xA5);
    EXPECT_EQ(m.mem.image[c.image + 2], 0x7E) << "the dropped 1 wrote nothing";
    EXPECT_EQ(m.mem.image[c.image + 3], 0x55);
    EXPECT_EQ(MemPeek(m, c.address + 1), 0xA5);
    EXPECT_EQ(pane->cursor(), c.address + 3);
    const int column = 7 + (c.address & 0xF) * 3;
    EXPECT_EQ(Pane("memDump")[1].mid(column, 12), "3C A5 7E 55 ") << "the dump redrew";
    // Up leaves the rows shown: the dump and its scroll bar follow the cursor.
    QTest::keyClick(pane, Qt::Key_Up);
    EXPECT_EQ(pane->cursor(), c.address + 3 - 16);
    EXPECT_EQ(Pane("memDump")[1].left(7),
              QString::number((c.address + 3 - 16) & ~0xF, 16).toUpper().rightJustified(5, u'0') + ": ");
    EXPECT_EQ(Get<QScrollBar>("memScroll")->value(), (c.address + 3 - 16) >> 4);
  }
  // Off the bytes, nothing is chosen, and no byte is written.
  pane->SetCursor(-1);
  QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::keyClicks(pane, "12");
  EXPECT_EQ(pane->cursor(), -1);
}

// Showing the listing and the dumps is no access of the machine's: an armed
// read or in watch sees nothing of a redraw, though it sees a real access at once.
TEST_F(MonitorTest, TheRedrawReadsWithoutTheMachinesSideEffects) {
  struct Case {
    const char* what;
    BreakKind kind;
    const char* where;
    std::function<void(Machine&)> access;
  };
  const Case cases[] = {
      {"memory mapped as video", BreakKind::Read, "8000h-80FFh", [](Machine& mm) { MemPeek(mm, 0x8010); }},
      {"ports", BreakKind::In, "5Ah", [](Machine& mm) { PortIn(mm, 0x5A); }},
  };
  SetPortElement(m, 2, 0x90);  // page 2 shows video memory
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Debugger& d = mon.debugger();
    d.Clear();
    std::string error;
    BreakRule rule;
    rule.kind = c.kind;
    rule.where = c.where;
    ASSERT_NE(d.Add(rule, error), 0) << error;
    m.watches.pending = 0;
    ASSERT_TRUE(mon.GoTo("8000h"));
    Get<QScrollBar>("portScroll")->setValue(5);
    mon.Redraw();
    auto* pane = Get<MemDumpPane>("memDump");
    pane->SetCursor(0x8010);
    QTest::keyClick(pane, Qt::Key_Right);
    EXPECT_EQ(m.watches.pending, 0);
    c.access(m);
    EXPECT_EQ(m.watches.pending, 1) << "the watch is armed";
    m.watches.pending = 0;
  }
}

// The table derived from code page 852 agrees with the system's own
// conversion of the OEM codes it names.
TEST(DisplayCharacters, TableFollowsCodePage852) {
  const std::pair<int, int> oem[] = {{127, 219}, {128, 181}, {137, 218}, {144, 160},
                                     {152, 251}, {158, 172}, {159, 230}};
  for (auto [code, expected] : oem) EXPECT_EQ(OemDisplayCode(uint8_t(code)), expected) << code;
  for (int code : {0, 31, 32, 126, 160, 255}) EXPECT_EQ(OemDisplayCode(uint8_t(code)), 0) << code;

  iconv_t cd = iconv_open("UTF-32LE", "CP852");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int code = 127; code <= 159; ++code) {
    char in = static_cast<char>(OemDisplayCode(uint8_t(code)));
    char32_t out = 0;
    char* pin = &in;
    char* pout = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &pin, &inLeft, &pout, &outLeft), size_t(-1)) << code;
    EXPECT_EQ(DisplayChar(uint8_t(code)), out) << code;
  }
  iconv_close(cd);
}

class LoadBinTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_FALSE(dir.empty());
    mon.SetAppDir(dir.qPath());
    std::fill(m.mem.image.begin(), m.mem.image.end(), 0xEE);
    before = m.mem.image;
  }
  void Write(const QString& name, int size) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray data(size, 0);
    for (int i = 0; i < size; ++i) data[i] = char(i * 7 + 1);
    f.write(data);
  }
  TempDir dir;
  std::vector<uint8_t> before;
};

TEST_F(LoadBinTest, CopiesAtMost65536BytesToTheStartOfRam) {
  for (int size : {70000, 3}) {
    SCOPED_TRACE(size);
    std::fill(m.mem.image.begin(), m.mem.image.end(), 0xEE);
    Write("prog.bin", size);
    mon.LoadBin("prog.bin");
    const int loaded = std::min(size, 65536);
    for (int i = 0; i < loaded; ++i) ASSERT_EQ(m.mem.image[i], uint8_t(i * 7 + 1)) << i;
    EXPECT_TRUE(std::equal(m.mem.image.begin() + loaded, m.mem.image.end(), before.begin() + loaded));
    EXPECT_TRUE(host.messages.empty());
  }
  EXPECT_EQ(Pane("memDump")[1], MemDumpRow(m, 0)) << "the dump shows what was loaded";
}

TEST_F(LoadBinTest, ListShowsTheLoadableFilesAndAClickLoads) {
  Write("b.ROM", 2);
  Write("a.obj", 2);
  Write("notes.txt", 2);
  auto* list = Get<QListWidget>("binList");
  Button("Load Bin")->click();
  ASSERT_FALSE(list->isHidden());
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "a.obj");
  EXPECT_EQ(list->item(1)->text(), "b.ROM");
  emit list->itemClicked(list->item(1));
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(m.mem.image[1], 8);
  EXPECT_EQ(m.mem.image[2], 0xEE);
  Button("Load Bin")->click();
  Button("Load Bin")->click();
  EXPECT_TRUE(list->isHidden()) << "the button toggles the list";
}

TEST_F(LoadBinTest, UnreadableFileIsReportedAndChangesNothing) {
  ASSERT_TRUE(QDir(dir.qPath()).mkdir("folder.bin"));
  ASSERT_EQ(mkfifo(dir.filePath("fifo.bin").toLocal8Bit().constData(), 0600), 0);  // would block a plain open
  for (const char* name : {"missing.bin", "folder.bin", "fifo.bin"}) {
    SCOPED_TRACE(name);
    host.messages.clear();
    mon.LoadBin(name);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find(name), std::string::npos);
    EXPECT_EQ(m.mem.image, before);
  }
  // A desktop where a click also activates the entry: still one load, one message.
  host.messages.clear();
  Button("Load Bin")->click();
  auto* list = Get<QListWidget>("binList");
  ASSERT_FALSE(list->isHidden());
  list->addItem("missing.bin");  // gone between the listing and the click
  emit list->itemClicked(list->item(list->count() - 1));
  emit list->itemActivated(list->item(list->count() - 1));
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(MonitorTest, ClockRateFromTheCycleTotalPerTick) {
  mon.show();
  mon.RefreshTick();  // base: the total so far
  struct Case {
    int frames;
    const char* shown;
  };
  const Case cases[] = {{5, "3.12"}, {4, "2.5"}, {6, "3.75"}, {0, "0"}, {16, "10"}};
  for (const Case& c : cases) {
    m.cpu.cycleTotal += uint64_t(c.frames) * kFrameLength;
    mon.RefreshTick();
    EXPECT_EQ(Get("rate")->text(), c.shown) << c.frames;
  }
  // While hidden the base stays; the first visible tick counts everything since.
  mon.hide();
  m.cpu.cycleTotal += 10 * kFrameLength;
  mon.RefreshTick();
  EXPECT_EQ(Get("rate")->text(), "10");
  mon.show();
  mon.RefreshTick();
  EXPECT_EQ(Get("rate")->text(), "6.25");
}

TEST_F(MonitorTest, TickRedrawsOnlyARunningMachine) {
  mon.show();
  mon.Redraw();
  for (uint8_t running : {0, 1}) {
    m.cpu.PC = 0x100 + running;
    m.cpu.running = running;
    mon.RefreshTick();
    EXPECT_EQ(Get("PC")->text(), running ? "0101" : "0000");
  }
  m.cpu.running = 0;
}

}  // namespace
