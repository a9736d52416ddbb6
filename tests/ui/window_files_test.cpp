// The files the windows read and write for the user, met where the user
// meets them: the Z80 monitor's "Load Bin", the assembler's source, the
// breakpoints window's symbols and trace, the keyboard dialog's map file
// and the printer's "Save…". Every bad input and every save that cannot be
// written is told with the file's name and the reason, and leaves the
// window and the machine as they were.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "session/user_files.h"
#include "support/bad_inputs.h"
#include "support/temp_dir.h"
#include "ui/assembler_window.h"
#include "ui/breakpoints_window.h"
#include "ui/input.h"
#include "ui/keyboard_dialog.h"
#include "ui/printer_window.h"
#include "ui/ui_fixture.h"
#include "ui/z80_monitor.h"

namespace {

// The windows, open side by side on one machine; the tables below reach into them.
class WindowFiles : public ::testing::Test {
 public:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    ClearSettings();
    m.dir = dir.str();
    m.host = &host;
    m.options.noRom = m.options.fast = true;
    SetPortElement(m, 2, 0xB0);
    monitor = std::make_unique<Z80Monitor>(m);
    monitor->SetAppDir(dir.qPath());
    assembler = std::make_unique<AssemblerWindow>(m, [] {});
    breakpoints = std::make_unique<BreakpointsWindow>(monitor->debugger());
    input = std::make_unique<Input>(m);
    keyboard = std::make_unique<KeyboardDialog>(*input);
    printer = std::make_unique<PrinterWindow>(m);
    // What each window holds before a file is tried: a program, a source,
    // symbols, an edited key map, a printout.
    for (int i = 0; i < 16; ++i) m.mem.image[i] = static_cast<uint8_t>(0xA0 + i);
    assembler->editor()->setPlainText("org 32768\nld a,5");
    assembler->nameBox()->setText("mine.asm");
    std::ofstream(dir / "good.sym") << "LOOP EQU 8002H\n";
    EXPECT_TRUE(breakpoints->LoadSymbols(dir.filePath("good.sym")));
    for (char c : std::string("LIST")) printer->Senddata(static_cast<uint8_t>(c));
    host.messages.clear();
  }

  // The last thing the window told: its message box, else its own line.
  std::string Told(const std::function<QString()>& line) {
    if (!host.messages.empty()) return host.messages.back().text;
    return line ? line().toStdString() : "";
  }

  TempDir dir{"kv_window_files"};
  Machine m;
  HeadlessHost host;
  std::unique_ptr<Z80Monitor> monitor;
  std::unique_ptr<AssemblerWindow> assembler;
  std::unique_ptr<BreakpointsWindow> breakpoints;
  std::unique_ptr<Input> input;
  std::unique_ptr<KeyboardDialog> keyboard;
  std::unique_ptr<PrinterWindow> printer;
};

// One file the user names in a window.
struct Use {
  const char* window;
  const char* name;  // the file's name in the test's folder
  size_t limit;      // the size refused; 0: a longer file is cut (Load Bin takes the first 64 KB)
  // Tries the file (its whole path) as the user does.
  std::function<void(WindowFiles&, const QString& path)> use;
  std::function<QString(WindowFiles&)> line;       // the window's own line, where it tells there
  std::function<std::string(WindowFiles&)> state;  // what the attempt must leave as it was
};

const std::vector<Use>& Readers() {
  static const std::vector<Use> uses = {
      {"Load Bin", "prog.bin", 0, [](WindowFiles& t, const QString&) { t.monitor->LoadBin("prog.bin"); }, nullptr,
       [](WindowFiles& t) { return std::string(t.m.mem.image.begin(), t.m.mem.image.begin() + 64); }},
      {"Assembler", "prog.asm", kTextFileLimit,
       [](WindowFiles& t, const QString&) { t.assembler->LoadFile("prog.asm"); }, nullptr,
       [](WindowFiles& t) {
         return (t.assembler->editor()->toPlainText() + "|" + t.assembler->nameBox()->text()).toStdString();
       }},
      {"Symbols", "prog.sym", kTextFileLimit,
       [](WindowFiles& t, const QString& path) {
         t.breakpoints->findChild<QLineEdit*>("symbolFile")->setText(path);
         t.breakpoints->findChild<QPushButton*>("Load")->click();
       },
       [](WindowFiles& t) { return t.breakpoints->shownMessage(); },
       [](WindowFiles& t) {
         return std::to_string(t.monitor->debugger().symbols().symbolCount()) + "|" +
                std::to_string(t.monitor->debugger().symbols().Find("LOOP").value_or(-1));
       }},
      {"Key map", "my.map", kKeyMapFileLimit,
       [](WindowFiles& t, const QString& path) {
         t.keyboard->fileBox()->setText(path);
         t.keyboard->loadButton()->click();
       },
       [](WindowFiles& t) { return t.keyboard->notice()->text(); },
       [](WindowFiles& t) { return t.keyboard->edited().Text() + "|" + t.input->map().Text(); }},
  };
  return uses;
}

TEST_F(WindowFiles, EveryBadInputIsToldWithItsReasonAndChangesNothing) {
  for (const Use& u : Readers()) {
    for (const BadInput& bad : BadInputs(u.limit)) {
      SCOPED_TRACE(std::string(u.window) + ", " + bad.what);
      std::error_code ec;
      std::filesystem::remove_all(dir / u.name, ec);
      ASSERT_TRUE(bad.make(dir / u.name));
      const std::string before = u.state(*this);
      host.messages.clear();
      u.use(*this, dir.filePath(u.name));
      const std::string told = Told(u.line ? std::function<QString()>([&] { return u.line(*this); }) : nullptr);
      EXPECT_NE(told.find(u.name), std::string::npos) << told;
      EXPECT_NE(told.find(bad.reason), std::string::npos) << told;
      EXPECT_LE(host.messages.size(), 1u);
      EXPECT_EQ(u.state(*this), before);
    }
  }
}

// Load Bin cuts a long image at 64 KB rather than refusing it.
TEST_F(WindowFiles, LoadBinTakesTheFirst64KBOfALongImage) {
  std::vector<uint8_t> image(kBinaryImageLimit + 100);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 3 + 1);
  dir.Write("long.bin", image);
  monitor->LoadBin("long.bin");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(std::equal(m.mem.image.begin(), m.mem.image.begin() + kBinaryImageLimit, image.begin()));
}

// The first save of a map makes its folder (the default one lies in the
// user's settings folder, which may not be there yet).
TEST_F(WindowFiles, AKeyMapIsSavedIntoAFolderMadeForIt) {
  const QString file = dir.filePath("settings/kavrilon2/keys.map");
  keyboard->fileBox()->setText(file);
  keyboard->useButton()->click();
  EXPECT_EQ(input->preset(), Input::Preset::User) << keyboard->notice()->text().toStdString();
  const KeyMapRead read = ReadKeyMapFile(file.toStdString());
  ASSERT_TRUE(read.map) << read.unreadable << read.wrong;
  EXPECT_EQ(*read.map, input->map());
}

// A save aimed where nothing can be written: a folder, a folder that is a
// file, and each of them behind the one writer.
struct Target {
  const char* what;
  const char* name;  // relative to the test's folder
  const char* reason;
};
const Target kUnwritable[] = {
    {"a folder", "taken", "not a regular file"},
    {"under a file", "plain.txt/out", "Not a directory"},
};

struct Save {
  const char* window;
  // Saves to `path` (whole) or `name` (relative to the machine's folder) as the user does.
  std::function<void(WindowFiles&, const QString& path, const QString& name)> save;
  std::function<QString(WindowFiles&)> line;
  std::function<std::string(WindowFiles&)> state;
};

TEST_F(WindowFiles, ASaveThatCannotBeWrittenIsToldAndKeepsEverything) {
  const std::vector<Save> saves = {
      {"Assembler",
       [](WindowFiles& t, const QString&, const QString& name) {
         t.assembler->nameBox()->setText(name);
         t.assembler->findChild<QPushButton*>("Save")->click();
       },
       nullptr, [](WindowFiles& t) { return t.assembler->editor()->toPlainText().toStdString(); }},
      {"Trace",
       [](WindowFiles& t, const QString& path, const QString&) {
         t.breakpoints->findChild<QLineEdit*>("traceFile")->setText(path);
         auto* trace = t.breakpoints->findChild<QPushButton*>("Trace");
         trace->click();  // on
         trace->click();  // off: written
       },
       [](WindowFiles& t) { return t.breakpoints->shownMessage(); },
       [](WindowFiles& t) { return std::to_string(t.monitor->debugger().tracing()); }},
      {"Key map",
       [](WindowFiles& t, const QString& path, const QString&) {
         t.keyboard->fileBox()->setText(path);
         t.keyboard->useButton()->click();
       },
       [](WindowFiles& t) { return t.keyboard->notice()->text(); },
       [](WindowFiles& t) {
         return std::to_string(static_cast<int>(t.input->preset())) + "|" + t.input->map().Text() + "|" +
                t.input->userMapFile().toStdString();
       }},
      {"Printout",
       [](WindowFiles& t, const QString& path, const QString&) {
         t.printer->chooseSaveFile = [path] { return path; };
         t.printer->findChild<QPushButton*>(QString::fromUtf8("Save…"))->click();
       },
       nullptr, [](WindowFiles& t) { return t.printer->Text().toStdString(); }},
  };
  ASSERT_TRUE(std::filesystem::create_directory(dir / "taken"));
  dir.Write("plain.txt", {'k', 'e', 'e', 'p'});
  for (const Save& s : saves) {
    for (const Target& target : kUnwritable) {
      SCOPED_TRACE(std::string(s.window) + ", " + target.what);
      const std::string before = s.state(*this);
      host.messages.clear();
      s.save(*this, dir.filePath(target.name), target.name);
      const std::string told = Told(s.line ? std::function<QString()>([&] { return s.line(*this); }) : nullptr);
      EXPECT_NE(told.find(target.name), std::string::npos) << told;
      EXPECT_NE(told.find(target.reason), std::string::npos) << told;
      EXPECT_EQ(s.state(*this), before);
      EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
      EXPECT_EQ(dir.Read("plain.txt"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    }
  }
}

}  // namespace
