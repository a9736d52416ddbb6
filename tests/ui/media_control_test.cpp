// The main window's media conveniences in the real window: Fast while the
// tape's motor runs, the writable disk's mark, save and question, and the
// run command typed after a cassette.

#include <gtest/gtest.h>

#include <QStatusBar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hw/memory.h"
#include "hw/ports.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "run/run_loop.h"
#include "ui/main_window_fixture.h"
#include "ui/media_control.h"

namespace fs = std::filesystem;

namespace {

class MediaControlTest : public MainWindowFixture {
 protected:
  MediaControlTest() { PowerOn(); }
  fs::path Path(const char* name) { return fs::path(dir.path().toStdString()) / name; }
  static std::vector<uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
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
  auto writeSector = [&](uint8_t value) {
    PortOut(m, 0x14, 0x01);
    PortOut(m, 0x12, 1);
    PortOut(m, 0x10, 0xA0);
    for (int i = 0; i < 512; ++i) PortOut(m, 0x13, value);
    window->OnFrame();
  };
  writeSector(0x22);
  EXPECT_EQ(window->item("File/Save disk")->text(), "Save disk *");
  EXPECT_TRUE(window->media()->statusText().contains("Disk A: unsaved writes"));
  EXPECT_EQ(window->windowTitle(), "KAVRILON");
  EXPECT_EQ(FileBytes(Path("probax.dsk")), original) << "untouched until saved";

  Trigger("File/Save disk");
  EXPECT_EQ(window->item("File/Save disk")->text(), "Save disk");
  EXPECT_FALSE(window->media()->statusText().contains("Disk A"));
  EXPECT_EQ(FileBytes(Path("probax.dsk")), m.floppy.diskA);
  EXPECT_EQ(FileBytes(Path("probax.dsk.bak")), original);

  // Closing with unsaved writes asks; Cancel keeps the program, Save saves and ends.
  writeSector(0x33);
  std::vector<Answer> answers = {Answer::Cancel, Answer::Save};
  std::vector<std::string> asked;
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

}  // namespace
