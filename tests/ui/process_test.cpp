// The emulator as a real program: it keeps running on idling ROMs (silent,
// with no sound server to play to), ends at once when its window is closed
// (SIGTERM closes it), refuses a second copy and ends on a missing ROM file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <thread>

#include "platform/single_instance.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

namespace {

// kavrilon2 is built beside tvcrun.
QString EmulatorPath() { return QFileInfo(TVCRUN_PATH).dir().filePath("kavrilon2"); }

class EmulatorProcess : public ::testing::Test {
 protected:
  EmulatorProcess() {
    EnsureApplication();
    for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) WriteRom(work.str(), n, 0x00);
    qputenv("KAVRILON2_LOCK_DIR", lockDir.qPath().toLocal8Bit());
  }
  ~EmulatorProcess() override {
    for (auto& p : procs)
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    qunsetenv("KAVRILON2_LOCK_DIR");
  }

  QProcess& Start(const QString& folder, const QStringList& args = {}) {
    procs.push_back(std::make_unique<QProcess>());
    QProcess& p = *procs.back();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KAVRILON2_MESSAGES", "stderr");
    env.insert("KAVRILON2_LOCK_DIR", lockDir.qPath());
    // No sound server: the emulator runs silent (and never reaches a real one).
    env.insert("PULSE_SERVER", "unix:" + lockDir.filePath("no-sound-server"));
    env.insert("XDG_RUNTIME_DIR", lockDir.qPath());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(EmulatorPath(), args);
    EXPECT_TRUE(p.waitForStarted(5000));
    return p;
  }

  // True once some process holds the emulator's lock.
  static bool LockHeld() {
    SingleInstance probe;
    return !probe.Acquire();
  }
  static bool WaitFor(const std::function<bool()>& cond, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return cond();
  }

  TempDir work, lockDir;
  std::vector<std::unique_ptr<QProcess>> procs;
};

TEST_F(EmulatorProcess, KeepsRunningAndEndsAtOnceWhenClosed) {
  QProcess& p = Start(work.qPath());
  ASSERT_TRUE(WaitFor(LockHeld, 10000));
  EXPECT_FALSE(p.waitForFinished(1500)) << p.readAllStandardError().toStdString();
  ASSERT_EQ(p.state(), QProcess::Running);
  const auto closed = std::chrono::steady_clock::now();
  kill(static_cast<pid_t>(p.processId()), SIGTERM);  // closes the main window
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(1));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_FALSE(LockHeld());
  // Silent without a sound server, and says nothing about it.
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(err.find("ulse"), std::string::npos) << err;
  EXPECT_EQ(err.find("udio"), std::string::npos) << err;
}

TEST_F(EmulatorProcess, SecondCopyRefusesToStart) {
  QProcess& first = Start(work.qPath());
  ASSERT_TRUE(WaitFor(LockHeld, 10000));
  TempDir other;  // no ROMs there: a second copy that went on would stop on them
  QProcess& second = Start(other.qPath());
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);
  const std::string err = second.readAllStandardError().toStdString();
  EXPECT_NE(err.find("KAVRILON2: Application is already running!"), std::string::npos) << err;
  EXPECT_EQ(err.find("Rom File error"), std::string::npos) << err;
  EXPECT_EQ(first.state(), QProcess::Running);
  // The first copy made its empty tape file; the second ended before touching one.
  EXPECT_TRUE(WaitFor([this] { return QFileInfo(work.filePath("load.wav")).isFile(); }, 5000));
  EXPECT_EQ(QFileInfo(work.filePath("load.wav")).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(other.filePath("load.wav")));
}

// A system ROM that waits some frames, loads A from the high half of IY
// and idles: a missing opcode (reported, then the reset runs it again)
// unless the emulator starts with --full-z80. The wait lets the window
// run its events between two reports.
TEST_F(EmulatorProcess, FullZ80FromTheCommandLine) {
  QFile rom(work.filePath("TVC12_D4.rom"));
  ASSERT_TRUE(rom.open(QIODevice::ReadWrite));
  rom.write(QByteArray("\x01\x00\x00"          // LD BC,0
                       "\x0B\x78\xB1\x20\xFB"  // DEC BC; LD A,B; OR C; JR NZ,-5
                       "\xFD\x21\x34\x12"      // LD IY,1234h
                       "\xFD\x7C\x18\xFE",     // LD A,IYH; JR $
                       14));
  rom.close();
  for (bool full : {true, false}) {
    QProcess& p = Start(work.qPath(), full ? QStringList{"--full-z80"} : QStringList{});
    ASSERT_TRUE(WaitFor(LockHeld, 10000)) << (p.waitForFinished(2000), p.readAllStandardError().toStdString());
    std::string err;
    // Off: the report comes at once. On: a second of running reports nothing.
    WaitFor(
        [&] {
          p.waitForReadyRead(20);
          err += p.readAllStandardError().toStdString();
          return err.find("Missing OP") != std::string::npos;
        },
        full ? 1500 : 10000);
    kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(5000));
    err += p.readAllStandardError().toStdString();
    EXPECT_EQ(err.find("Missing OP") != std::string::npos, !full) << err;
  }
  QProcess help;
  help.start(EmulatorPath(), {"--help"});
  ASSERT_TRUE(help.waitForFinished(10000));
  EXPECT_EQ(help.exitCode(), 0);
  EXPECT_TRUE(help.readAllStandardOutput().contains("--full-z80"));
}

TEST_F(EmulatorProcess, MissingRomEndsWithTheMessage) {
  QFile::remove(work.filePath("TVC12_D7.rom"));
  QProcess& p = Start(work.qPath());
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 1);
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_NE(err.find("Error: Rom File error: TVC12_D7.rom"), std::string::npos) << err;
}

// The command line's FILEs: two of a kind are a usage error; a name the
// emulator does not open, or a cartridge it cannot read, is told and the
// machine runs on.
TEST_F(EmulatorProcess, CommandLineFile) {
  QProcess& two = Start(work.qPath(), {"a.cas", "b.cas"});
  ASSERT_TRUE(two.waitForFinished(10000));
  EXPECT_EQ(two.exitCode(), 2);
  EXPECT_NE(two.readAllStandardError().toStdString().find("one FILE of each kind"), std::string::npos);

  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c : {Case{"notes.txt", "(it opens .cas, .tvs, .crt, .kvstate, .wav and .dsk files)"},
                        Case{"missing.crt", "Error: CRT Rom File error: missing.crt"},
                        // at once, not when the machine's BASIC has started 3 s later
                        Case{"missing.cas", "cannot read missing.cas"}}) {
    QProcess& p = Start(work.qPath(), {c.file});
    ASSERT_TRUE(WaitFor(LockHeld, 10000));
    EXPECT_FALSE(p.waitForFinished(1000)) << c.file;  // still running
    p.kill();
    p.waitForFinished(5000);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find(c.says), std::string::npos) << c.file << ": " << err;
  }
}

// A FIFO named like the system ROM is never opened for a blocking read: the
// start-up ends with the ROM loading's message instead of hanging in open().
TEST_F(EmulatorProcess, AFifoAsTheSystemRomEndsWithTheMessage) {
  QFile::remove(work.filePath("TVC12_D4.rom"));
  ASSERT_EQ(mkfifo(work.filePath("TVC12_D4.rom").toLocal8Bit().constData(), 0600), 0);
  QProcess& p = Start(work.qPath());
  ASSERT_TRUE(p.waitForFinished(10000)) << "kavrilon2 hangs on the FIFO";
  EXPECT_EQ(p.exitCode(), 1);
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_NE(err.find("Error: Rom File error: TVC12_D4.rom"), std::string::npos) << err;
}

TEST_F(EmulatorProcess, HelpAndUnknownOptions) {
  QProcess& help = Start(work.qPath(), {"--help"});
  ASSERT_TRUE(help.waitForFinished(10000));
  EXPECT_EQ(help.exitCode(), 0);
  const std::string text = help.readAllStandardOutput().toStdString();
  EXPECT_NE(text.find("--help"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("Usage: kavrilon2 [options]", 0), 0u) << text;
  EXPECT_FALSE(LockHeld());

  QProcess& bad = Start(work.qPath(), {"--bogus"});
  ASSERT_TRUE(bad.waitForFinished(10000));
  EXPECT_EQ(bad.exitCode(), 2);
  const std::string err = bad.readAllStandardError().toStdString();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("bogus"), std::string::npos) << err;
}

}  // namespace
