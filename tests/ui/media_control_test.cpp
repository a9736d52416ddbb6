// The main window's media conveniences in the real window: Fast while the
// tape's motor runs, the writable disk's mark, save and question, and the
// run command typed after a cassette.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hw/memory.h"
#include "hw/ports.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "session/tape_file.h"
#include "session/state_file.h"
#include "run/run_loop.h"
#include "ui/main_window_fixture.h"
#include "ui/media_control.h"
#include "ui/status_bar.h"
#include "ui/tape_window.h"
#include "support/wav_file.h"

namespace fs = std::filesystem;

namespace {

class MediaControlTest : public MainWindowFixture {
 protected:
  MediaControlTest() { PowerOn(); }
  fs::path Path(const char* name) { return dir / name; }
  static std::vector<uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Sector 1 of track 0, side 0 of drive A filled with `value`.
  void WriteSector(uint8_t value) {
    PortOut(m, 0x14, 0x01);
    PortOut(m, 0x12, 1);
    PortOut(m, 0x10, 0xA0);
    for (int i = 0; i < 512; ++i) PortOut(m, 0x13, value);
    window->OnFrame();
  }
  // The host answers the unsaved-writes question with `answer` and keeps what it was asked.
  void Answering(Answer answer) {
    host.SetAsk([this, answer](const std::string& text, const std::string&) {
      asked.push_back(text);
      return answer;
    });
  }
  std::vector<std::string> asked;
};

// Motor on for about nine frames, off for as many, then *BREAK.
const std::vector<uint8_t> kMotorProgram = {
    0x3E, 0x40, 0xD3, 0x05,                    // LD A,40h / OUT (5),A
    0x21, 0x00, 0x60,                          // LD HL,6000h
    0x2B, 0x7C, 0xB5, 0x20, 0xFB,              // DEC HL / LD A,H / OR L / JR NZ,-5
    0xAF, 0xD3, 0x05,                          // XOR A / OUT (5),A
    0x21, 0x00, 0x60,                          // LD HL,6000h
    0x2B, 0x7C, 0xB5, 0x20, 0xFB,              // the same wait
    0xFD, 0xF3};                               // *BREAK

TEST_F(MediaControlTest, TheTapeRunsAtFastWhileItsMotorRunsOverSamplesLeft) {
  struct Case {
    const char* name;
    bool option, samples, speedFast;
    bool fastWithMotor, fastAfter;
  };
  const Case cases[] = {
      {"on, a tape to read", true, true, false, true, false},
      {"on, the empty tape", true, false, false, false, false},
      {"off", false, true, false, false, false},
      {"Speed / Fast stays after the motor", true, true, true, true, true},
  };
  ASSERT_TRUE(Checked("Options/Fast tape loading")) << "on by default";
  for (const Case& c : cases) {
    if (Checked("Options/Fast tape loading") != c.option) Trigger("Options/Fast tape loading");
    if (Checked("Speed/Fast") != c.speedFast) Trigger("Speed/Fast");
    InsertTapeSamples(m, std::vector<uint8_t>(c.samples ? 100000 : 0, 200));
    m.options.sound = true;
    struct Frame {
      bool motor, fast, sound;
      QString status;
    };
    std::vector<Frame> frames;
    host.SetFrameHook([&] {
      window->OnFrame();
      frames.push_back({(m.ports[5] & 0x40) != 0, m.options.fast, m.options.sound, window->media()->statusText()});
    });
    SetPortElement(m, 2, 0xB0);  // flat RAM
    for (size_t i = 0; i < kMotorProgram.size(); ++i) MemPoke(m, 0x8000 + static_cast<int>(i), kMotorProgram[i]);
    m.cpu.PC = 0x8000;
    m.cpu.running = 1;
    RunLoop(m);
    ASSERT_GT(frames.size(), 12u) << c.name;
    int withMotor = 0;
    for (size_t f = 0; f + 1 < frames.size(); ++f) {
      // A frame's speed is what its yield decided from the motor it saw.
      if (frames[f].motor && frames[f + 1].motor) {
        ++withMotor;
        EXPECT_EQ(frames[f].fast, c.fastWithMotor) << c.name << " frame " << f;
        EXPECT_EQ(frames[f].sound, !(c.option && c.samples)) << c.name << ": muted while fast";
        EXPECT_EQ(frames[f].status.contains("Fast tape loading"), c.option && c.samples) << c.name;
      }
    }
    EXPECT_GT(withMotor, 5) << c.name;
    EXPECT_FALSE(frames.back().motor);
    EXPECT_EQ(frames.back().fast, c.fastAfter) << c.name;
    EXPECT_TRUE(frames.back().sound) << c.name << ": the sound is back";
    EXPECT_FALSE(frames.back().status.contains("Fast tape loading")) << c.name;
  }
}

// A sector written through the controller marks the Save disk item and the
// status bar; Save writes the file and keeps the old one as .bak.
TEST_F(MediaControlTest, AWrittenDiskIsMarkedSavedAndAskedAboutOnClose) {
  std::vector<uint8_t> original(kDiskSize, 0x11);
  std::ofstream(Path("probax.dsk"), std::ios::binary)
      .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
  EXPECT_FALSE(Checked("Options/Writable disk"));
  Trigger("Options/Floppy");
  Trigger("Options/Writable disk");
  ASSERT_TRUE(m.options.diskWritable);
  WriteSector(0x22);
  EXPECT_EQ(window->menuItem("File/Save disk")->text(), "Save disk *");
  EXPECT_TRUE(window->media()->statusText().contains("Disk A: unsaved writes"));
  EXPECT_EQ(window->windowTitle(), "KAVRILON");
  EXPECT_EQ(FileBytes(Path("probax.dsk")), original) << "untouched until saved";

  Trigger("File/Save disk");
  EXPECT_EQ(window->menuItem("File/Save disk")->text(), "Save disk");
  EXPECT_FALSE(window->media()->statusText().contains("Disk A"));
  EXPECT_EQ(FileBytes(Path("probax.dsk")), m.floppy.diskA);
  EXPECT_EQ(FileBytes(Path("probax.dsk.bak")), original);

  // Closing with unsaved writes asks; Cancel keeps the program, Save saves and ends.
  WriteSector(0x33);
  std::vector<Answer> answers = {Answer::Cancel, Answer::Save};
  host.SetAsk([&](const std::string& text, const std::string&) {
    asked.push_back(text);
    const Answer a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  window->close();
  EXPECT_TRUE(ended.empty()) << "Cancel keeps the program";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("not saved"), std::string::npos) << asked[0];
  window->close();
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_EQ(FileBytes(Path("probax.dsk")), m.floppy.diskA);
  EXPECT_EQ(FileBytes(Path("probax.dsk.bak")), original) << "kept once";
}

TEST_F(MediaControlTest, WithoutWritesNothingIsAskedAndTheCloseEnds) {
  int asked = 0;
  host.SetAsk([&](const std::string&, const std::string&) {
    ++asked;
    return Answer::Cancel;
  });
  window->close();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(ended, std::vector<int>{0});
}

// "Run loaded cassette" types its text (RUN and Return) after a cassette
// opened from a file; off, nothing is typed.
TEST_F(MediaControlTest, RunLoadedCassetteTypesTheRunCommand) {
  std::ofstream(Path("prog.cas"), std::ios::binary).write(std::string(150, '\0').data(), 150);
  EXPECT_FALSE(Checked("Options/Run loaded cassette"));
  EXPECT_EQ(MediaControl::RunText(), "RUN\n");
  for (bool on : {false, true}) {
    if (Checked("Options/Run loaded cassette") != on) Trigger("Options/Run loaded cassette");
    window->OpenFile(QString::fromStdString(Path("prog.cas").string()));
    bool typedR = false;
    for (int f = 0; f < 10; ++f) {
      window->OnFrame();
      typedR |= (m.keyboard.matrix[2] & 0x80) != 0;  // R: row 2, bit 7
    }
    EXPECT_EQ(typedR, on);
    for (int f = 0; f < 60; ++f) window->OnFrame();  // the rest of the text
  }
}

// File / "Eject disk" and a reset that reads another disk ask before they
// drop unsaved writes: Cancel keeps them and the drive as it was, Discard
// drops them, Save writes them into the disk they were made on first.
TEST_F(MediaControlTest, EjectAndAResetWithAnotherDiskAskAboutUnsavedWrites) {
  const std::vector<uint8_t> original(kDiskSize, 0x11), other(kDiskSize, 0x44);
  Trigger("Options/Floppy");
  Trigger("Options/Writable disk");
  struct Case {
    const char* item;
    bool anotherDisk;  // the reset's disk was changed after the writes
    bool writes;
    Answer answer;
    bool asks, dropped;  // the written image left drive A
    bool saved;          // probax.dsk holds the writes
  };
  const Case cases[] = {
      {"File/Eject disk", false, true, Answer::Cancel, true, false, false},
      {"File/Eject disk", false, true, Answer::Discard, true, true, false},
      {"File/Eject disk", false, true, Answer::Save, true, true, true},
      {"File/Eject disk", false, false, Answer::Cancel, false, true, false},
      {"Reset", true, true, Answer::Cancel, true, false, false},
      {"Reset", true, true, Answer::Discard, true, true, false},
      {"Reset2", true, true, Answer::Save, true, true, true},
      {"Reset", false, true, Answer::Cancel, false, false, false},  // the same disk keeps its writes
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.item) + (c.anotherDisk ? " with another disk" : "") +
                             (c.writes ? "" : " without writes") + " answered " +
                             std::to_string(static_cast<int>(c.answer));
    WriteFile("probax.dsk", original);
    WriteFile("other.dsk", other);
    fs::remove(Path("probax.dsk.bak"));
    m.floppy.diskFile.clear();
    m.floppy.dirty = false;
    FdcLoadDisk(m);
    if (c.writes) WriteSector(0x22);
    const std::vector<uint8_t> written = m.floppy.diskA;
    if (c.anotherDisk) m.floppy.diskFile = Path("other.dsk").string();
    asked.clear();
    Answering(c.answer);
    Trigger(c.item);
    window->OnFrame();

    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u) << name;
    if (c.asks) EXPECT_NE(asked[0].find(Path("probax.dsk").string()), std::string::npos) << asked[0];
    const bool eject = std::string(c.item) == "File/Eject disk";
    if (!c.dropped)
      EXPECT_EQ(m.floppy.diskA, written) << name;
    else
      EXPECT_EQ(m.floppy.diskA, eject ? std::vector<uint8_t>{} : other) << name;
    EXPECT_EQ(m.floppy.dirty, c.writes && !c.dropped) << name;
    EXPECT_EQ(window->menuItem("File/Save disk")->text(), m.floppy.dirty ? "Save disk *" : "Save disk") << name;
    EXPECT_EQ(FileBytes(Path("probax.dsk")), c.saved ? written : original) << name;
    EXPECT_EQ(fs::exists(Path("probax.dsk.bak")), c.saved) << name;
    EXPECT_EQ(FileBytes(Path("other.dsk")), other) << name;
    if (eject && c.dropped) {
      EXPECT_EQ(window->status()->notice(), "Drive A is empty") << name;
      Trigger("Reset");  // the next reset reads the default disk
      EXPECT_EQ(m.floppy.diskA, FileBytes(Path("probax.dsk"))) << name;
    }
  }
}

// A whole state opened while the disk has unsaved writes replaces them: asked first.
TEST_F(MediaControlTest, OpeningAStateAsksAboutUnsavedWrites) {
  WriteFile("probax.dsk", std::vector<uint8_t>(kDiskSize, 0x11));
  Trigger("Options/Floppy");
  Trigger("Options/Writable disk");
  ASSERT_TRUE(SaveStateFile(m, "clean.kvstate"));
  WriteSector(0x22);
  const std::vector<uint8_t> written = m.floppy.diskA;
  Answering(Answer::Cancel);
  window->OpenFile(QString::fromStdString(Path("clean.kvstate").string()));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(m.floppy.diskA, written);
  Answering(Answer::Discard);
  window->OpenFile(QString::fromStdString(Path("clean.kvstate").string()));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(m.floppy.diskA, std::vector<uint8_t>(kDiskSize, 0x11));
  EXPECT_FALSE(m.floppy.dirty);
}

// Options / "Run text…" edits what "Run loaded cassette" types, kept in
// media/runText; a cancelled box keeps the text.
TEST_F(MediaControlTest, TheRunTextIsEditedInItsBoxAndTyped) {
  std::vector<QString> offered;
  std::optional<QString> answer = "LOAD\n";
  window->media()->editText = [&](const QString&, const QString&, const QString& text) {
    offered.push_back(text);
    return answer;
  };
  Trigger("Options/Run text…");
  answer.reset();
  Trigger("Options/Run text…");
  EXPECT_EQ(offered, (std::vector<QString>{"RUN\n", "LOAD\n"}));
  EXPECT_EQ(QSettings("kavrilon2", "kavrilon2").value("media/runText").toString(), "LOAD\n");

  std::ofstream(Path("prog.cas"), std::ios::binary).write(std::string(150, '\0').data(), 150);
  Trigger("Options/Run loaded cassette");
  window->OpenFile(QString::fromStdString(Path("prog.cas").string()));
  bool typedL = false, typedR = false;
  for (int f = 0; f < 40; ++f) {
    window->OnFrame();
    typedL |= (m.keyboard.matrix[5] & 0x04) != 0;  // L: row 5, bit 2
    typedR |= (m.keyboard.matrix[2] & 0x80) != 0;  // R: row 2, bit 7
  }
  EXPECT_TRUE(typedL);
  EXPECT_FALSE(typedR);
}

// Deck "TVC-1" names the play file however it arrived: a drop, the command
// line (OpenFile), Recent files, a state; an eject leaves the deck's name.
TEST_F(MediaControlTest, TheTapeDeckNamesThePlayFileHoweverItArrived) {
  OpenPlayFile(m, Path("load.wav").string(), true);  // as the start-up does
  auto* tape = new TapeWindow(m);
  tape->timer()->stop();  // the test ticks by hand
  window->SetTapeWindow(tape);
  EXPECT_EQ(tape->deckLabel()->text(), "TVC-1");
  WriteFile("Tune.WAV", MakeWav({200, 20, 200}));
  WriteFile("second.wav", MakeWav({20, 200}));
  ASSERT_TRUE(SaveStateFile(m, "start.kvstate"));

  Drop(QString::fromStdString(Path("Tune.WAV").string()));
  EXPECT_EQ(tape->deckLabel()->text(), "tune.wav");
  window->OpenFile(QString::fromStdString(Path("second.wav").string()));
  EXPECT_EQ(tape->deckLabel()->text(), "second.wav");

  m.ports[5] = 0x40;  // the counter runs with the motor
  for (int i = 0; i < 60; ++i) tape->Tick();
  ASSERT_GT(tape->shownCounter(), 0);
  QMenu* recent = window->findChild<QMenu*>("recentFiles");
  ASSERT_NE(recent, nullptr);
  emit recent->aboutToShow();
  ASSERT_GE(recent->actions().size(), 2);
  ASSERT_EQ(recent->actions()[1]->text(), "Tune.WAV");
  recent->actions()[1]->trigger();
  EXPECT_EQ(tape->deckLabel()->text(), "tune.wav");
  EXPECT_EQ(tape->shownCounter(), 0) << "a new tape starts the counter again";
  for (int i = 0; i < 60; ++i) tape->Tick();
  window->OpenFile(QString::fromStdString(Path("Tune.WAV").string()));
  EXPECT_EQ(tape->shownCounter(), 0) << "the same tape once more: rewound, counted afresh";
  m.ports[5] = 0;

  Trigger("File/Eject tape");
  tape->Tick();
  EXPECT_EQ(tape->deckLabel()->text(), "TVC-1");
  EXPECT_FALSE(m.tape.source);
  EXPECT_EQ(window->status()->notice(), "The tape deck is empty");

  window->OpenFile(QString::fromStdString(Path("start.kvstate").string()));
  tape->Tick();
  EXPECT_EQ(tape->deckLabel()->text(), "load.wav");
}

}  // namespace
