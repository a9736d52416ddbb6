// The "Assembler" window used as a user would: source typed into the
// editor, its buttons pressed, its file list clicked, with the Z80 monitor
// beside it showing the result.

#include "ui/assembler_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>

#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "debug/assembler.h"
#include "hw/ports.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/z80_monitor.h"
#include "ui/z80_monitor_pane.h"

namespace {

// Counts the calls to Yield, starting at 1, and hands each count to onYield, so a test can act in
// the middle of a run, before Run has returned.
class FrameHost : public HeadlessHost {
 public:
  std::function<void(int)> onYield;
  int frames = 0;
  void Yield() override {
    ++frames;
    // Calling an empty std::function throws, and the help example runs the monitor without setting
    // onYield.
    if (onYield) onYield(frames);
  }
};

// The window under test assembles into m, and its callbacks lead to a monitor on the same machine.
// A test can thus press a button and then check memory, ports, the window and the monitor's
// listing. Messages collect in host, where the tests count and read them.
class AssemblerWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    ASSERT_FALSE(folder.empty());
    m.dir = folder.str();
    m.host = &host;
    m.options.noRom = m.options.fast = true;
    // A known value, which later tests compare after assembling to see that port 2 was left alone.
    SetPortElement(m, 2, 0xB0);
    // The help example depends on both callbacks: this one redraws the listing, and labelsMade
    // hands over the labels, so that the jump is listed as JR EE.
    window = new AssemblerWindow(m, [this] { monitor.Redraw(); });
    window->labelsMade = [this](const std::vector<std::string>& labels) { monitor.AddLabels(labels); };
  }
  // The window goes before the fixture's members do, because its callbacks use monitor. If SetUp
  // stopped at its assertion, the pointer is still null and delete does nothing.
  void TearDown() override { delete window; }

  QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }
  // Returns the bytes unchanged, so CR LF line ends can be compared. A file that cannot be opened
  // gives an empty string.
  std::string File(const char* name) {
    std::ifstream f(folder.filePath(name).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  TempDir folder;
  Machine m;
  FrameHost host;
  Z80Monitor monitor{m};
  AssemblerWindow* window = nullptr;
};

TEST_F(AssemblerWindowTest, TheHelpExampleLandsInMemoryAndTheMonitorListsIt) {
  m.cpu.PC = 10000;
  // Fields count from 0, so section 19 skips the first 19 of the 26 help lines and leaves the
  // seven of the example, from its org to "jr @ee".
  window->editor()->setPlainText(QString::fromUtf8(kAssemblerHelp).remove('\r').section('\n', 19));
  Button("Assemble")->click();
  // The first address after the code, in decimal: the bytes fill 10000 to 10008, which is 2710h to
  // 2718h.
  EXPECT_EQ(window->endField()->text(), "10009");
  EXPECT_EQ(window->assembler().cimh("EE"), "2713");
  EXPECT_EQ(m.mem.image[10000], 0xFD);
  // The displacement of the JR at 2717h. It counts from the next instruction at 2719h, and FAh is
  // -6, which gives 2713h, the address of EE.
  EXPECT_EQ(m.mem.image[10008], 0xFA);
  EXPECT_EQ(m.ports[2], 0xB0);

  // The monitor's listing shows the new code at once.
  const QStringList listing = monitor.findChild<TextPane*>("listing")->Lines();
  ASSERT_GE(listing.size(), 5);
  EXPECT_TRUE(listing[0].trimmed().startsWith("2710 ")) << listing[0].toStdString();
  EXPECT_EQ(listing[0].trimmed(), "2710 *BREAK");
  EXPECT_EQ(listing[1].trimmed(), "2712 DI");
  EXPECT_EQ(listing[2].trimmed(), "2713 EE: LD A,R") << "the labels are the debugger's symbols";
  EXPECT_EQ(listing[4].trimmed(), "2717 JR EE");
  // Beside each source line, the bytes it made.
  const QStringList bytes = window->bytesListing()->toPlainText().split('\n');
  ASSERT_GE(bytes.size(), 7);
  EXPECT_EQ(bytes[0], "") << "org makes no bytes";
  EXPECT_EQ(bytes[1], "2710  FD F3");
  EXPECT_EQ(bytes[3], "");
  EXPECT_EQ(bytes[6], "2717  18 FA");
  // Run from 10000: the *BREAK ends the run.
  monitor.Run();
  // *BREAK is the two bytes FD F3, and the run ends with PC just after them.
  EXPECT_EQ(m.cpu.PC, 10002);
}

TEST_F(AssemblerWindowTest, AssembleWhileTheHelpIsShownAssemblesTheSource) {
  // A child widget counts as visible only while its parents are shown too, so the window must be
  // shown before isVisible can tell anything about the help.
  window->show();
  window->editor()->setPlainText("org 32768\nld a,5");
  window->ToggleHelp();
  ASSERT_TRUE(window->helpText()->isVisible());
  Button("Assemble")->click();
  EXPECT_FALSE(window->helpText()->isVisible()) << "the source comes forward";
  EXPECT_EQ(m.mem.image[32768], 0x3E);
  EXPECT_EQ(window->endField()->text(), "32770");
}

TEST_F(AssemblerWindowTest, AnUnknownDirectiveIsAPrecompError) {
  window->editor()->setPlainText("org 32768\n*break\n*stop\nback:\njr @back");
  Button("Assemble")->click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Precomp error");
  EXPECT_EQ(window->editor()->textCursor().selectedText(), "*stop");
  // The valid *break comes before the bad line, yet its FDh is not here: a bad directive ends the
  // job before any byte of it reaches memory.
  EXPECT_EQ(m.mem.image[32768], 0);
}

TEST_F(AssemblerWindowTest, FailuresSelectTheLineAndOnlyPassOneSaysSo) {
  window->editor()->setPlainText("org 32768\nld a,1\nld a,256\nnop");
  Button("Assemble")->click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Precomp error");
  // 256 does not fit the one-byte operand, which pass 1 already finds. The unknown label further
  // down is found in pass 2, when "ld a,1" has been written.
  EXPECT_EQ(window->editor()->textCursor().selectedText(), "ld a,256");
  EXPECT_EQ(m.mem.image[32768], 0) << "pass 1 writes nothing";

  window->editor()->setPlainText("org 32768\nld a,1\njp @nowhere");
  Button("Assemble")->click();
  EXPECT_EQ(host.messages.size(), 1u) << "pass 2 fails without a message";
  EXPECT_EQ(window->editor()->textCursor().selectedText(), "jp @nowhere");
  EXPECT_EQ(m.mem.image[32768], 0x3E) << "the lines before stay written";
  EXPECT_EQ(m.ports[2], 0xB0);
}

TEST_F(AssemblerWindowTest, SaveUcaseClearAndTheFileList) {
  window->editor()->setPlainText("org 100\nnop");
  Button("Save")->click();
  EXPECT_EQ(File("temp.asm"), "org 100\r\nnop");
  ASSERT_EQ(window->fileList()->count(), 1);

  window->nameBox()->setText("other.asm");
  Button("Ucase")->click();
  EXPECT_EQ(window->editor()->toPlainText(), "ORG 100\nNOP");
  Button("Save")->click();
  Button("Clear")->click();
  EXPECT_TRUE(window->editor()->toPlainText().isEmpty());
  ASSERT_EQ(window->fileList()->count(), 2);

  QListWidgetItem* temp = window->fileList()->findItems("temp.asm", Qt::MatchExactly).value(0);
  ASSERT_NE(temp, nullptr);
  // The list's signals are emitted directly, so no mouse position or shown window is needed.
  emit window->fileList()->itemClicked(temp);
  EXPECT_EQ(window->nameBox()->text(), "temp.asm");
  EXPECT_TRUE(window->editor()->toPlainText().isEmpty()) << "a click only names the file";
  emit window->fileList()->itemDoubleClicked(temp);
  // temp.asm was saved before Ucase, so the lower-case text proves that it came from the file. Its
  // CR LF ends are plain line ends again in the editor.
  EXPECT_EQ(window->editor()->toPlainText(), "org 100\nnop");

  // A save that cannot be written says so and leaves the old file.
  window->nameBox()->setText("no/such/folder.asm");
  Button("Save")->click();
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().text.find("cannot write no/such/folder.asm"), std::string::npos);
}

TEST_F(AssemblerWindowTest, HelpTextStandsAsWrittenAndToggles) {
  const std::string help = kAssemblerHelp;
  EXPECT_EQ(help.substr(0, 26), "Z80 Assembler parancsok:\r\n");
  EXPECT_NE(help.find("Egyenlőre csak decimális számokat fogad el \r\nparaméterként.\r\n"), std::string::npos);
  EXPECT_EQ(help.substr(help.size() - 8), "jr @ee\r\n");
  int lines = 0;
  // Each step moves past the two characters just found; otherwise find would return the same place
  // forever.
  for (size_t at = 0; (at = help.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 26);
  // The window is not shown in this test, so isVisible would be false either way; isHidden tells
  // the widget's own state.
  EXPECT_TRUE(window->helpText()->isHidden());
  window->ToggleHelp();
  EXPECT_FALSE(window->helpText()->isHidden());
  window->ToggleHelp();
  EXPECT_TRUE(window->helpText()->isHidden());
}

// Assembling while the machine runs: the bytes change between two
// instructions, and port 2 is left as the program set it.
TEST_F(AssemblerWindowTest, AssemblesWhileTheMachineRuns) {
  // At 0x8000: LD A,0; loop: JR loop  -- the assembly patches the loop into *BREAK.
  const uint8_t program[] = {0x3E, 0x00, 0x18, 0xFE};
  std::copy(std::begin(program), std::end(program), m.mem.image.begin() + 0x8000);
  m.cpu.PC = 0x8000;
  window->editor()->setPlainText("org 32770\n*break");
  // The click happens inside Run, at the third frame. 32770 is 8002h, where the JR stands, so its
  // 18 FE becomes FD F3 and the run ends at 8004h.
  host.onYield = [this](int frame) {
    if (frame == 3) Button("Assemble")->click();
    if (frame > 50) monitor.Stop();  // guard: the break must come first
  };
  monitor.Run();
  // Had the patch failed, the guard would stop the endless loop at frame 51 and this check would
  // fail.
  EXPECT_LT(host.frames, 50);
  EXPECT_EQ(m.cpu.PC, 0x8004);
  EXPECT_EQ(m.ports[2], 0xB0);
}

TEST_F(AssemblerWindowTest, ClosingDestroysTheWindowAndViewMakesAFreshOne) {
  MainWindow main(m);
  main.endProgram = [](int) {};
  main.menuItem("View/Assembler")->trigger();
  AssemblerWindow* first = main.assembler();
  ASSERT_NE(first, nullptr);
  first->editor()->setPlainText("nop");
  first->close();
  // Deferred deletion waits for an event loop, and none runs here, so the pending deletions are
  // carried out by hand. From here on, first must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main.assembler(), nullptr);
  main.menuItem("View/Assembler")->trigger();
  ASSERT_NE(main.assembler(), nullptr);
  EXPECT_TRUE(main.assembler()->editor()->toPlainText().isEmpty());
  EXPECT_EQ(main.assembler()->nameBox()->text(), "temp.asm");
}

}  // namespace
