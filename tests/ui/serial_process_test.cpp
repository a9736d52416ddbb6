// kavrilon2 --serial as a user runs it: a program in the machine echoes
// every byte it receives, plus one, to a process on the other end of a
// pseudo-terminal; a device that cannot be opened is said once and the
// emulator runs on.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <fstream>
#include <vector>

#include "support/pty_pair.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

namespace {

QString EmulatorPath() { return QFileInfo(TVCRUN_PATH).dir().filePath("kavrilon2"); }

// IN A,(21h); AND 2; JR Z,start; IN A,(20h); INC A; OUT (20h),A; JR start
const std::vector<uint8_t> kEcho = {0xDB, 0x21, 0xE6, 0x02, 0x28, 0xFA, 0xDB, 0x20, 0x3C, 0xD3, 0x20, 0x18, 0xF3};

class SerialProcess : public ::testing::Test {
 protected:
  SerialProcess() {
    EnsureApplication();
    for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) {
      std::vector<char> rom(8192, 0);
      std::copy(kEcho.begin(), kEcho.end(), rom.begin());
      std::ofstream(work.filePath(n).toStdString(), std::ios::binary).write(rom.data(), 8192);
    }
  }
  ~SerialProcess() override {
    if (p.state() != QProcess::NotRunning) {
      kill(static_cast<pid_t>(p.processId()), SIGTERM);
      if (!p.waitForFinished(5000)) p.kill();
    }
  }
  void Start(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KAVRILON2_MESSAGES", "stderr");
    env.insert("KAVRILON2_LOCK_DIR", lockDir.qPath());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(work.qPath());
    p.start(EmulatorPath(), args);
    ASSERT_TRUE(p.waitForStarted(5000));
  }

  TempDir work, lockDir;
  QProcess p;
};

TEST_F(SerialProcess, MachineEchoesThroughThePseudoTerminal) {
  PtyPair pty;
  ASSERT_FALSE(pty.slavePath.empty());
  Start({"--serial", QString::fromStdString(pty.slavePath)});
  // Once the port is open the line is set raw; until then the test waits.
  std::string got;
  for (int attempt = 0; attempt < 40 && got.size() < 3; ++attempt) {
    if (attempt % 10 == 0) pty.Send("abc");
    got += pty.Receive(3 - got.size(), 250);
  }
  EXPECT_EQ(got.substr(0, 3), "bcd") << p.readAllStandardError().toStdString();
  EXPECT_EQ(p.state(), QProcess::Running);
}

TEST_F(SerialProcess, MissingDeviceIsSaidOnceAndTheEmulatorRunsOn) {
  const QString missing = work.filePath("no-such-tty");
  Start({"--serial", missing});
  EXPECT_FALSE(p.waitForFinished(1500));
  ASSERT_EQ(p.state(), QProcess::Running);
  const std::string err = p.readAllStandardError().toStdString();
  // A notice, not a box that holds the start-up: the status bar and a line on the terminal.
  const std::string line = "kavrilon2: " + missing.toStdString() + " Busy or not available!";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
}

TEST_F(SerialProcess, HelpNamesTheOptionAndARepeatIsAUsageError) {
  Start({"--help"});
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_NE(p.readAllStandardOutput().indexOf("--serial <DEVICE>"), -1);

  Start({"--serial", "a", "--serial", "b"});
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitCode(), 2);
}

}  // namespace
