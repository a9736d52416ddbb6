// The window's remote debugging: a GDB client and a DZRP client of our own,
// each on a thread of its own, talk over the loopback to the server that
// Options / "Remote debugging…" (or the command line) started, while the
// window's event loop runs the machine; the status bar shows the client.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <atomic>
#include <thread>

#include "debug/debugger.h"
#include "hw/ports.h"
#include "platform/tcp_server.h"
#include "support/remote_client.h"
#include "support/temp_dir.h"
#include "ui/breakpoints_window.h"
#include "ui/main_window_fixture.h"
#include "ui/remote_control.h"
#include "ui/remote_dialog.h"
#include "ui/z80_monitor.h"

namespace {

// 8000 LD A,0; LD HL,9000h; 8005 INC A; LD (HL),A; LD B,(HL); CALL 8010h; JR 8005h; 8010 NOP; RET
const std::vector<uint8_t> kLoop = {0x3E, 0x00, 0x21, 0x00, 0x90, 0x3C, 0x77, 0x46, 0xCD, 0x10, 0x80, 0x18, 0xF8,
                                    0x00, 0x00, 0x00, 0x00, 0xC9};

class RemoteWindow : public MainWindowFixture {
 protected:
  RemoteWindow() {
    PowerOn();
    m.options.fast = true;
    SetPortElement(m, 2, 0xB0);
    for (size_t i = 0; i < kLoop.size(); ++i) m.mem.image[0x8000 + i] = kLoop[i];
    m.cpu.PC = 0x8000;
    m.cpu.SP = 0xA000;
    window->SetZ80Monitor(&monitor);  // its debugger holds the one list of breakpoints
  }
  // Runs the window's events until `client` has finished; a machine left
  // running by the client is stopped then, so that the loop returns here.
  void Serve(const std::function<void()>& client) {
    std::atomic<bool> done = false;
    std::thread t([&] {
      client();
      done = true;
    });
    QTimer ender;
    QObject::connect(&ender, &QTimer::timeout, [&] {
      if (done) m.cpu.running = 0;
      if (window->remote()->statusText().contains("client")) sawClient = true;
    });
    ender.start(5);
    const auto deadline = RemoteClock::now() + kRemotePatience;
    while (!done && RemoteClock::now() < deadline) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    t.join();
    m.cpu.running = 0;
    QCoreApplication::processEvents();
  }
  bool sawClient = false;
  Z80Monitor monitor{m};
  BreakpointsWindow breakpoints{monitor.debugger()};
};

TEST_F(RemoteWindow, GdbBreaksIntoTheMachineAndTheStatusBarShowsTheClient) {
  ASSERT_EQ(window->remote()->Start(RemoteProtocol::Gdb, "0"), "");
  const int port = window->remote()->link()->port();
  EXPECT_EQ(window->remote()->statusText(), QString("GDB server 127.0.0.1:%1").arg(port));
  std::vector<std::optional<std::string>> replies;
  bool closed = false;
  Serve([&] {
    GdbClient gdb;
    if (gdb.tcp.Connect("127.0.0.1", port) != 0) return;
    for (const char* p : {"?", "Z0,8008,1", "c", "p5", "m9000,1", "c", "m9000,1", "s", "p5", "z0,8008,1", "D"})
      replies.push_back(gdb.Ask(p));
    closed = gdb.tcp.ClosedByPeer();
  });
  const std::vector<std::optional<std::string>> expected = {"T05", "OK",   "T05",  "0880", "01", "T05",
                                                            "02",  "T05",  "1080", "OK",   "OK"};
  EXPECT_EQ(replies, expected);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(sawClient);
  EXPECT_EQ(window->remote()->statusText(), QString("GDB server 127.0.0.1:%1").arg(port));
  window->remote()->Stop();
  EXPECT_EQ(window->remote()->statusText(), "");
}

// The window's list and the client's are one: the client's breakpoint and
// watchpoint show in the Breakpoints window, the user's breakpoint (with a
// condition GDB cannot see) stops the client's continue, and the detach takes
// the client's away and leaves the user's.
TEST_F(RemoteWindow, TheClientsBreakpointsShowInTheBreakpointsWindowAndGoWithTheClient) {
  BreakRule user;
  user.where = "8010h";
  user.condition = "A==3";
  std::string error;
  ASSERT_EQ(monitor.debugger().Add(user, error), 1) << error;
  ASSERT_EQ(window->remote()->Start(RemoteProtocol::Gdb, "0"), "");
  const int port = window->remote()->link()->port();
  GdbClient gdb;
  std::vector<std::optional<std::string>> replies;
  const auto ask = [&](std::initializer_list<const char*> packets) {
    Serve([&] {
      for (const char* p : packets) replies.push_back(gdb.Ask(p));
    });
  };
  Serve([&] { gdb.tcp.Connect("127.0.0.1", port); });
  ask({"Z0,8008,1", "Z2,9000,1"});
  breakpoints.Refresh();
  const QTableWidget* list = breakpoints.list();
  ASSERT_EQ(list->rowCount(), 3);
  const std::vector<std::vector<QString>> rows = {
      {"execute", "8010h", "A==3", "stop"}, {"execute", "8008h", "", "stop, GDB"}, {"write", "9000h", "", "stop, GDB"}};
  constexpr int kColumns[] = {2, 3, 4, 6};  // kind, where, condition, action
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(list->item(r, kColumns[c])->text(), rows[r][c]) << r << " " << c;
  // The saved list, read at the next start, has the user's breakpoint alone.
  breakpoints.Save();
  {
    Machine next;
    Z80Monitor nextMonitor(next);
    BreakpointsWindow again(nextMonitor.debugger());
    ASSERT_EQ(nextMonitor.debugger().List().size(), 1u);
    EXPECT_EQ(nextMonitor.debugger().List()[0].rule.condition, "A==3");
  }

  ask({"c", "z2,9000,1", "c", "z0,8008,1", "z0,8010,1", "c", "p5", "Z0,8005,1", "D"});
  const std::vector<std::optional<std::string>> expected = {
      "OK", "OK", "T05watch:9000;", "OK", "T05", "OK", "E01",  // 8010h is the user's, not the client's to remove
      "T05", "1080", "OK", "OK"};
  EXPECT_EQ(replies, expected);
  EXPECT_EQ(m.cpu.A, 3);
  breakpoints.Refresh();
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->item(0, 3)->text(), "8010h");
  EXPECT_EQ(list->item(0, 4)->text(), "A==3");
  window->remote()->Stop();
}

TEST_F(RemoteWindow, TheDialogServesDzrpAndStopsIt) {
  Trigger("Options/Remote debugging…");
  RemoteDialog* dialog = window->remoteDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->protocol()->setCurrentIndex(1);
  EXPECT_EQ(dialog->address()->text(), "11000");  // DeZog's port
  dialog->address()->setText("127.0.0.1:0");
  dialog->start()->click();
  ASSERT_TRUE(window->remote()->active()) << dialog->state()->text().toStdString();
  const int port = window->remote()->link()->port();
  EXPECT_EQ(dialog->state()->text(), QString("DZRP server 127.0.0.1:%1").arg(port));

  std::vector<int> reasons, addresses;
  Serve([&] {
    DzrpClient dz;
    if (dz.tcp.Connect("127.0.0.1", port) != 0 || !dz.Ask(1, {2, 0, 0, 0})) return;
    auto note = [&] {
      const auto n = dz.NextNotification();
      reasons.push_back(n ? (*n)[1] : -1);
      addresses.push_back(n ? ((*n)[2] | (*n)[3] << 8) : -1);
    };
    dz.Ask(7);  // the machine stands already: the pause is said at once
    note();
    dz.Ask(40, {0x08, 0x80, 0, 0});
    dz.Ask(6, std::vector<uint8_t>(11));
    note();
    dz.Ask(2);
    dz.tcp.ClosedByPeer();
  });
  EXPECT_EQ(reasons, (std::vector<int>{1, 2}));
  EXPECT_EQ(addresses, (std::vector<int>{0x8000, 0x8008}));
  EXPECT_TRUE(sawClient);

  // A second server on a taken address is refused and said so.
  dialog->protocol()->setCurrentIndex(0);
  TcpServer holder;
  ASSERT_EQ(holder.Listen("127.0.0.1", 0), "");
  dialog->address()->setText(QString("127.0.0.1:%1").arg(holder.port()));
  dialog->start()->click();
  EXPECT_FALSE(window->remote()->active());
  EXPECT_TRUE(dialog->state()->text().contains("Address already in use")) << dialog->state()->text().toStdString();
  dialog->stop()->click();
  EXPECT_EQ(window->remote()->statusText(), "");
}

// kavrilon2 --gdb: the emulator as a program serves on the loopback, and a client stops its machine.
TEST(RemoteProgram, KavrilonServesGdbFromItsCommandLine) {
  EnsureApplication();
  TempDir work, lock;
  for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) WriteRom(work.str(), n, 0x00);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KAVRILON2_MESSAGES", "stderr");
  env.insert("KAVRILON2_LOCK_DIR", lock.qPath());
  env.insert("PULSE_SERVER", "unix:" + lock.filePath("no-sound-server"));
  env.insert("XDG_RUNTIME_DIR", lock.qPath());
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(work.qPath());
  p.start(QFileInfo(TVCRUN_PATH).dir().filePath("kavrilon2"), {"--gdb", "0"});
  ASSERT_TRUE(p.waitForStarted(5000));
  p.setReadChannel(QProcess::StandardError);
  QString err;
  int port = -1;
  const QRegularExpression re("GDB server 127\\.0\\.0\\.1:([0-9]+)");
  const auto deadline = RemoteClock::now() + kRemotePatience;
  while (port < 0 && RemoteClock::now() < deadline && p.state() == QProcess::Running) {
    p.waitForReadyRead(100);
    err += p.readAllStandardError();
    if (const auto match = re.match(err); match.hasMatch()) port = match.captured(1).toInt();
  }
  ASSERT_GT(port, 0) << err.toStdString();
  GdbClient gdb;
  ASSERT_EQ(gdb.tcp.Connect("127.0.0.1", port), 0);
  EXPECT_EQ(gdb.Ask("?"), "T05");
  const auto g = gdb.Ask("g");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->size(), 13u * 4);
  EXPECT_EQ(gdb.Ask("k"), std::nullopt);  // k has no reply; the client is let go
  p.kill();
  p.waitForFinished(5000);
}

}  // namespace
