// Where the ROM set comes from: the folder given (the command line's, or
// the one Options / "ROM folder…" keeps), the current folder, the user's
// data folder, and for an installed program its demo firmware; the menu
// item that chooses the folder; and what a missing file says.

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <string>

#include "hw/memory.h"
#include "session/disk_files.h"
#include "support/temp_dir.h"
#include "ui/main_window_fixture.h"
#include "ui/rom_folder_setting.h"

namespace {

// Only the system set of BASIC 1.2, its first byte telling the folders apart.
void WriteSystemSet(const QString& dir, uint8_t first) {
  QDir().mkpath(dir);
  for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) WriteRom(dir.toStdString(), n, first);
}

class RomFolder : public ::testing::Test {
 protected:
  RomFolder() {
    EnsureApplication();
    ClearSettings();
    qputenv("XDG_DATA_HOME", data.qPath().toLocal8Bit());
    before = QDir::currentPath();
    QDir::setCurrent(current.qPath());
  }
  ~RomFolder() override {
    QDir::setCurrent(before);
    qunsetenv("XDG_DATA_HOME");
  }
  QString UserRoms() const { return data.filePath("kavrilon2/roms"); }

  TempDir given, current, data, demo;
  QString before;
};

TEST_F(RomFolder, FirstFolderHoldingTheSetWins) {
  struct Case {
    const char* what;
    bool inGiven, kept, inCurrent, inUser, inDemo;
    uint8_t runs;  // the first byte of the set the machine reads; 0 for none
    bool notice;
  };
  const Case cases[] = {
      {"the given folder before all", true, false, true, true, true, 0xA1, false},
      {"the kept folder when none is given", true, true, true, true, true, 0xA1, false},
      {"the current folder next", false, false, true, true, true, 0xA2, false},
      {"then the user's data folder", false, false, false, true, true, 0xA3, false},
      {"then the installed demo, with a notice", false, false, false, false, true, 0xA4, true},
      {"nothing anywhere", false, false, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    // Emptied, not removed: the current folder must stay the process's.
    for (const QString& d : {given.qPath(), current.qPath(), demo.qPath(), UserRoms()})
      for (const QString& f : QDir(d).entryList(QDir::Files)) QFile::remove(QDir(d).filePath(f));
    if (c.inGiven) WriteSystemSet(given.qPath(), 0xA1);
    if (c.inCurrent) WriteSystemSet(current.qPath(), 0xA2);
    if (c.inUser) WriteSystemSet(UserRoms(), 0xA3);
    if (c.inDemo) WriteSystemSet(demo.qPath(), 0xA4);
    ClearSettings();
    if (c.kept) KeepRomFolder(given.qPath());

    Machine m;
    UseDiskFiles(m);
    const RomPlace place = PlaceRomSet(m, c.kept ? QString() : (c.inGiven ? given.qPath() : QString()), demo.qPath());
    EXPECT_EQ(!place.notice.isEmpty(), c.notice) << c.what << ": " << place.notice.toStdString();
    const std::optional<std::string> missing = MissingRomFile(m);
    if (c.runs == 0) {
      EXPECT_EQ(missing, std::string("Rom File error: TVC12_D4.rom")) << c.what;
      // The advice lists every folder looked in, the current one and the user's.
      for (const QString& folder : {current.qPath(), UserRoms()})
        EXPECT_TRUE(place.advice.contains(QDir(folder).absolutePath())) << c.what << ": " << place.advice.toStdString();
      EXPECT_TRUE(place.advice.contains("--rom-dir")) << place.advice.toStdString();
      continue;
    }
    ASSERT_FALSE(missing) << c.what << ": " << *missing;
    CpuInit(m);
    HardwareReset(m);
    EXPECT_EQ(m.mem.image[kSys], c.runs) << c.what;
    if (c.notice) {
      EXPECT_TRUE(place.notice.contains(QDir(current.qPath()).absolutePath())) << place.notice.toStdString();
    }
  }
}

// A fatal ROM message at start-up carries the advice on a line of its own;
// other fatal messages stay as they are.
TEST(RomAdvice, FollowsOnlyTheRomFileMessage) {
  std::vector<std::string> texts;
  QtHost host([&](const std::string& text, const std::string&, Icon) { texts.push_back(text); }, [](int) {});
  host.SetRomAdvice("Looked in: /nowhere.");
  host.Fatal("Rom File error: TVC12_D4.rom");
  host.Fatal("SAATONES.DAT file read error!");
  EXPECT_EQ(texts, (std::vector<std::string>{"Rom File error: TVC12_D4.rom\nLooked in: /nowhere.",
                                             "SAATONES.DAT file read error!"}));
}

class RomFolderItem : public MainWindowFixture {
 protected:
  RomFolderItem() { PowerOn(); }
  TempDir other;
};

// The chosen folder must hold every file the current options load; a good
// one resets the machine onto its set and is kept for the next start.
TEST_F(RomFolderItem, ChoosesAFolderThatHoldsTheSet) {
  struct Case {
    const char* what;
    bool floppy;
    bool withHbf;  // the chosen folder holds hbf.rom too
    bool cancel;
    bool taken;
  };
  const Case cases[] = {
      {"cancelled", false, false, true, false},
      {"a folder without hbf.rom while Floppy is on", true, false, false, false},
      {"a folder with the system set", false, false, false, true},
  };
  for (const Case& c : cases) {
    ClearSettings();
    m.romDir.clear();
    m.options.floppy = c.floppy;
    HardwareReset(m);
    QDir(other.qPath()).removeRecursively();
    WriteSystemSet(other.qPath(), 0x77);
    if (c.withHbf) WriteRom(other.str(), "hbf.rom", 0xBF, 16384);
    shown.clear();
    QString asked;
    window->pickFolder = [&](const QString&, const QString& start) {
      asked = start;
      return c.cancel ? QString() : other.qPath();
    };
    Trigger("Options/ROM folder…");
    EXPECT_EQ(asked, QDir(dir.qPath()).absolutePath()) << c.what;  // it starts from the folder in use
    EXPECT_EQ(m.mem.image[kSys], c.taken ? 0x77 : 0x12) << c.what;
    EXPECT_EQ(KeptRomFolder(), c.taken ? other.qPath() : QString()) << c.what;
    EXPECT_EQ(m.romDir, c.taken ? other.str() : std::string()) << c.what;
    if (c.cancel || c.taken) {
      EXPECT_TRUE(shown.empty()) << c.what;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_EQ(shown[0].text.rfind("Rom File error: hbf.rom\n", 0), 0u) << shown[0].text;
    }
    EXPECT_TRUE(ended.empty()) << c.what;
  }
}

}  // namespace
