// The automation link on a private session bus of its own: a real
// dbus-daemon and a stand-in service written for the test.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCheckBox>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/host.h"
#include "core/machine.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"
#include "ui/z80_monitor.h"

namespace fs = std::filesystem;

namespace {

class PrivateBus {
 public:
  PrivateBus() {
    const ProcessResult r = RunProcess("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    std::istringstream out(r.out);
    std::getline(out, address);
    out >> pid;
  }
  ~PrivateBus() {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  std::string address;
  pid_t pid = 0;
};

std::string Contents(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(AutomationLink, TriedOnceWhenTickedAndReleasedWithOneObjectterm) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
  // Before the first use of the session bus in this process.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
  EnsureApplication();
  Machine m;
  HeadlessHost host;
  m.host = &host;

  {  // Unticked: nothing is attempted, nothing is said.
    Z80Monitor monitor(m);
    monitor.LinkAtStartUp();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(monitor.linkConnected());
  }
  {  // Ticked with no such service on the bus: the one message.
    Z80Monitor monitor(m);
    monitor.findChild<QCheckBox*>("Check1")->setChecked(true);
    monitor.LinkAtStartUp();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not establish connection with Ostrivan.");
    EXPECT_EQ(host.messages[0].title, "Z80 Module Template");
    EXPECT_FALSE(monitor.linkConnected());
    monitor.ReleaseLink();  // no link: passes silently
  }

  const TempDir dir("kv_link");
  const fs::path log = dir / "calls", ready = dir / "ready";
  const std::string service = std::string(KV_TEST_DATA) + "/ostrivan_service.py";
  const std::string start = "DBUS_SESSION_BUS_ADDRESS='" + bus.address + "' /usr/bin/python3 " + service + " " +
                            log.string() + " " + ready.string() + " >/dev/null 2>&1 & echo $!";
  const pid_t servicePid = std::stoi(RunProcess(start).out);
  for (int i = 0; i < 100 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(ready)) << "the stand-in service did not start";

  {  // Ticked with the service there: linked; the program's end calls objectterm once.
    Z80Monitor monitor(m);
    monitor.findChild<QCheckBox*>("Check1")->setChecked(true);
    monitor.LinkAtStartUp();
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(monitor.linkConnected());
    monitor.ReleaseLink();
    monitor.ReleaseLink();
  }
  EXPECT_EQ(Contents(log), "objectterm\n");
  ::kill(servicePid, SIGTERM);
}

}  // namespace
