// The SAA1099 panel and the card's start-up, through the real windows.

#include "ui/saa_panel.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/host.h"
#include "core/machine.h"
#include "sound/saa.h"
#include "support/temp_dir.h"
#include "ui/saa_start.h"
#include "ui/ui_fixture.h"

namespace {

// Drives the sound-chip panel by its controls' object names and compares what reaches the
// machine's registers, record.wav and the host's messages. Each test gets a fresh folder, machine,
// host and panel. Controls change only the panel until WriteRegisters copies them to the chip, and
// RecordBlock adds sound to a recording that the Record button starts and stops. The last test
// leaves the panel aside and starts the card itself, on shared memory named for this process.
class SaaPanelTest : public ::testing::Test {
 protected:
  // The panel is a fixture member, so it is built before SetUp runs; Qt needs its application
  // object before any widget exists, hence the suite-level hook.
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test writes without a folder.
    ASSERT_FALSE(folder.empty());
    m.dir = folder.str();
    m.host = &host;
  }
  // Looks a control up by type and object name. The check is not fatal, because ASSERT cannot be
  // used in a function that returns a value.
  template <class W>
  W* Get(const char* name) {
    W* w = panel.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A file that cannot be opened reads as an empty string.
  std::string File(const char* name) {
    std::ifstream f(folder.filePath(name).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // Order matters: the panel is built on m, so it comes after it and is destroyed before it.
  TempDir folder;
  Machine m;
  HeadlessHost host;
  SaaPanel panel{m};
};

TEST_F(SaaPanelTest, WritesTheChipOnlyWhileManualSetupIsTicked) {
  // The program's own registers stand while the panel is not in use.
  SaaWrite(m, 0xFF, 0x00);
  // FFh selected register 0 and FEh carries its data: the low half of 37h is the left amplitude,
  // 7.
  SaaWrite(m, 0xFE, 0x37);
  panel.WriteRegisters();
  EXPECT_EQ(m.saa.ampLeft[0], 7);

  Get<QCheckBox>("manual")->setChecked(true);
  Get<QScrollBar>("L0")->setValue(15);
  Get<QScrollBar>("R0")->setValue(1);
  Get<QScrollBar>("Freq3")->setValue(200);
  Get<QScrollBar>("Octave3")->setValue(5);
  // Octaves 2 and 3 share one chip register, so the unequal values 2 and 5 would reveal swapped
  // halves.
  Get<QScrollBar>("Octave2")->setValue(2);
  Get<QCheckBox>("EnableFreq3")->setChecked(true);
  Get<QCheckBox>("EnableNoise5")->setChecked(true);
  Get<QScrollBar>("Noise1")->setValue(3);
  Get<QCheckBox>("EnableEnvelope1")->setChecked(true);
  Get<QCheckBox>("InverseR1")->setChecked(true);
  panel.WriteRegisters();
  EXPECT_EQ(m.saa.ampLeft[0], 15);
  EXPECT_EQ(m.saa.ampRight[0], 1);
  EXPECT_EQ(m.saa.freq[3], 200);
  EXPECT_EQ(m.saa.octave[3], 5);
  EXPECT_EQ(m.saa.octave[2], 2);
  EXPECT_EQ(m.saa.freqEnable[3], 1);
  EXPECT_EQ(m.saa.noiseEnable[5], 1);
  EXPECT_EQ(m.saa.noiseMode[1], 3);
  EXPECT_EQ(m.saa.envEnable[1], 1);
  EXPECT_EQ(m.saa.envMode[1], 7) << "envelope 1's type starts at 7";
  EXPECT_EQ(m.saa.envInverseRight[1], 1);
  EXPECT_EQ(m.saa.allOutEnable, 1);
  // The sound-enable register, 1Ch, must be the last one selected.
  EXPECT_EQ(m.saa.latch, 0x1C);
  EXPECT_EQ(panel.timer()->interval(), 200);
  EXPECT_TRUE(panel.timer()->isActive());

  // Closing returns every control to its initial state.
  panel.close();
  EXPECT_FALSE(Get<QCheckBox>("manual")->isChecked());
  EXPECT_EQ(Get<QScrollBar>("L0")->value(), 0);
  EXPECT_EQ(Get<QScrollBar>("Type1")->value(), 7);
}

TEST_F(SaaPanelTest, RecordCopiesTheTemplateAndAppendsEveryBlock) {
  // Not a real WAV header, so finding these 44 bytes in the recording proves they were copied
  // rather than generated.
  std::ofstream(folder.filePath("techno.wav").toStdString(), std::ios::binary) << std::string(44, 'H');
  std::array<uint8_t, kSaaBlockBytes> block;
  block.fill(0x81);
  panel.RecordBlock(block);  // white: nothing recorded
  EXPECT_FALSE(std::filesystem::exists(folder.filePath("record.wav").toStdString()));
  // Qt ignores click() on a disabled button.
  Get<QPushButton>("Record")->click();
  EXPECT_FALSE(panel.recording()) << "the frame is disabled without Manual setup";
  Get<QCheckBox>("manual")->setChecked(true);
  Get<QPushButton>("Record")->click();
  ASSERT_TRUE(panel.recording());
  panel.RecordBlock(block);
  panel.RecordBlock(block);
  Get<QPushButton>("Record")->click();
  EXPECT_FALSE(panel.recording());
  const std::string file = File("record.wav");
  ASSERT_EQ(file.size(), 44u + 2 * 4410);
  EXPECT_EQ(file.substr(0, 44), std::string(44, 'H'));
  // First byte of the second block, at 44 + 4410 = 4454. The cast is needed because a signed char
  // would read 81h as -127.
  EXPECT_EQ(static_cast<uint8_t>(file[44 + 4410]), 0x81);
}

// A recording that cannot be made is told with the file and the reason,
// and the button stays white.
TEST_F(SaaPanelTest, ARecordingThatCannotBeWrittenIsTold) {
  std::filesystem::create_directory(folder / "taken");
  std::ofstream(folder / "plain") << "x";
  struct Case {
    const char* what;
    std::string machineFolder;
    const char* reason;
  };
  const Case cases[] = {
      {"record.wav is a folder", (folder / "taken").string(), "not a regular file"},
      {"the machine's folder is a file", (folder / "plain").string(), "Not a directory"},
  };
  Get<QCheckBox>("manual")->setChecked(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From the second round on the folder already exists, which create_directory accepts without
    // an error.
    std::filesystem::create_directory(folder / "taken" / "record.wav");
    // Set after the panel was built, so the folder has to be read at the click.
    m.dir = c.machineFolder;
    host.messages.clear();
    Get<QPushButton>("Record")->click();
    EXPECT_FALSE(panel.recording());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("cannot write record.wav: "), std::string::npos) << host.messages[0].text;
    EXPECT_NE(host.messages[0].text.find(c.reason), std::string::npos) << host.messages[0].text;
    // The failed attempt must not remove or replace what stood under that name.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken" / "record.wav"));
  }
}

TEST_F(SaaPanelTest, RecordFindsTheTemplateBesideTheProgram) {
  // The machine's folder has none (the usual case): the build's copy in
  // the application folder gives the header.
  TempDir app;
  ASSERT_FALSE(app.empty());
  std::ofstream(app.filePath("techno.wav").toStdString(), std::ios::binary) << "RIFF" << std::string(40, 'A');
  panel.SetAppDir(app.qPath());
  Get<QCheckBox>("manual")->setChecked(true);
  Get<QPushButton>("Record")->click();
  ASSERT_TRUE(panel.recording());
  // Stopped before any block arrives, so the file is the 44-byte header alone.
  Get<QPushButton>("Record")->click();
  EXPECT_EQ(File("record.wav"), "RIFF" + std::string(40, 'A'));
}

// The card's start-up with maps of this test alone and no player beside the test program.
TEST_F(SaaPanelTest, StartUpChecksTheTonesFileAndReportsAMissingPlayer) {
  // The process id keeps parallel runs off each other's maps; it has to be set before the card
  // opens them.
  const std::string suffix = "_kvtest_" + std::to_string(::getpid());
  ::setenv("KAVRILON2_MAP_SUFFIX", suffix.c_str(), 1);
  std::vector<std::pair<std::string, std::string>> told;
  const Tell tell = [&told](const std::string& notice, const std::string& reason) { told.emplace_back(notice, reason); };
  {
    SaaCard card;
    EXPECT_FALSE(StartSaaCard(m, card, tell));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "SAATONES.DAT file read error!");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_TRUE(host.fatalSeen);
  }
  host.messages.clear();
  // 2048 lines of one value. The temporary stream closes at the end of this statement, so the file
  // is complete before the card reads it.
  std::ofstream(folder.filePath("saatones.dat").toStdString()) << [] {
    std::string s;
    for (int i = 0; i < 2048; ++i) s += "100\r\n";
    return s;
  }();
  {
    SaaCard card;
    EXPECT_TRUE(StartSaaCard(m, card, tell));
    // Told, not asked: no box waits for an answer while the machine could run.
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Tessomu open error!");
    EXPECT_FALSE(told[0].second.empty()) << "the reason, for the terminal's line";
    EXPECT_EQ(m.saa.link, card.link.get());
    EXPECT_TRUE(card.block.isOpen());
    EXPECT_EQ(card.handshake.size(), 1);
    // The card owns the link and dies with this block, while m lives on; clearing the pointer
    // keeps it from dangling.
    m.saa.link = nullptr;
  }
  // POSIX shared memory outlives the process until it is unlinked, and its names start with a
  // slash.
  for (const char* base : {kSoundBlockMap, kHandshakeMap}) {
    std::string name(1, '/');
    name += SoundMapName(base);
    ::shm_unlink(name.c_str());
  }
}

}  // namespace
