// The "RS-232 UART" window over a real pseudo-terminal: its buttons, its
// boxes and its two timers, with the test on the master side of the line.

#include <gtest/gtest.h>
#include <termios.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <thread>

#include "core/machine.h"
#include "hw/ports.h"
#include "platform/serial_device.h"
#include "support/pty_pair.h"
#include "ui/qt_host.h"
#include "ui/ui_fixture.h"
#include "ui/uart_window.h"

namespace {

// One message box as the host was asked to show it; the callback's second string is not kept.
struct Shown {
  std::string text;
  Icon icon;
};

class UartWindowTest : public ::testing::Test {
 protected:
  // The port is opened before the window is built, so each test starts with a live line. The slave
  // path goes to the window too, since its OPEN button opens the port again.
  UartWindowTest()
      : host([this](const std::string& t, const std::string&, Icon i) { messages.push_back({t, i}); }, [](int) {}) {
    EnsureApplication();
    m.host = &host;
    device.Open("COM1:", pty.slavePath, kDefaultMode);
    window = std::make_unique<UartWindow>(m, device, "COM1:", QString::fromStdString(pty.slavePath));
  }
  // Finds the button by object name, not caption; a name that matches none gives a null pointer
  // and a crash here.
  void Click(const char* name) { window->findChild<QPushButton*>(name)->click(); }
  // Bytes cross the pseudo-terminal in their own time, so this polls: at most 200 rounds of 2 ms
  // sleep. It returns even when fewer than `count` bytes came, leaving the caller's checks to fail
  // instead of hanging.
  void ReceiveUntil(size_t count) {
    for (int i = 0; i < 200 && UartIncoming(m).size() < count; ++i) {
      window->ReceiveTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The order matters: the constructor needs pty for the path, the host's callback writes to
  // messages, and the window, declared last, is destroyed before the machine and device it uses.
  PtyPair pty;
  std::vector<Shown> messages;
  QtHost host;
  Machine m;
  SerialDevice device;
  std::unique_ptr<UartWindow> window;
};

TEST_F(UartWindowTest, MachineBytesShowInTheOutBoxUntilSent) {
  ASSERT_TRUE(device.isOpen());
  for (char c : std::string("HELLO")) PortOut(m, 0x20, static_cast<uint8_t>(c));
  window->SendTick();
  EXPECT_EQ(pty.Receive(5), "HELLO");
  EXPECT_EQ(window->outBox()->toPlainText(), "");

  window->outBox()->setPlainText("AT");
  Click("Send");
  window->SendTick();
  EXPECT_EQ(pty.Receive(2), "AT");
  EXPECT_EQ(window->outBox()->toPlainText(), "");

  // The box holds what the machine wrote before the timer showed it: Send sends it with the box.
  window->outBox()->setPlainText("AT");
  // No SendTick runs in between, so "DT" is only in the queue while the box still reads "AT".
  // Replacing the queue with the box's text would lose it.
  for (char c : std::string("DT")) PortOut(m, 0x20, static_cast<uint8_t>(c));
  Click("Send");
  window->SendTick();
  EXPECT_EQ(pty.Receive(4), "ATDT");
}

TEST_F(UartWindowTest, CtrlCReplacesTheQueueAndCameraButtonsAppend) {
  for (char c : std::string("queued")) PortOut(m, 0x20, static_cast<uint8_t>(c));
  Click("CTRL+C");
  window->SendTick();
  // Asks for eight bytes, the six of "queued" plus two, so that any left from the old queue would
  // show up.
  EXPECT_EQ(pty.Receive(8, 200), std::string("\x03\x0D", 2));

  Click("bal");
  Click("bal");
  // The length is given because the bytes include zeros, where a plain C string would end.
  const std::string twice("\x43\xFE\x00\x43\xFE\x00", 6);
  // Checked before any SendTick: the second click must add to the first one's unsent bytes.
  EXPECT_EQ(m.uart.out, twice);
  EXPECT_EQ(window->outBox()->toPlainText(), BytesText(twice));
  window->SendTick();
  EXPECT_EQ(pty.Receive(6), twice);

  struct Case {
    const char* button;
    std::string bytes;
  };
  for (const Case& c : {Case{"jobb", std::string("\x40\x01\x00", 3)}, Case{"fel", std::string("\x4C\x00\xFE", 3)},
                        Case{"le", std::string("\x40\x00\x01", 3)}}) {
    Click(c.button);
    EXPECT_EQ(m.uart.out, c.bytes) << c.button;
    // Empties the queue, so the next case compares its own three bytes alone.
    window->SendTick();
  }
}

TEST_F(UartWindowTest, InBoxFollowsTheIncomingQueue) {
  pty.Send("xyz");
  ReceiveUntil(3);
  EXPECT_EQ(window->inBox()->toPlainText(), "xyz");
  // Reading the port takes 'x' off the queue; the box catches up at the next ReceiveTick. Clear,
  // further down, empties the box without waiting for a tick.
  EXPECT_EQ(PortIn(m, 0x20), 'x');
  window->ReceiveTick();
  EXPECT_EQ(window->inBox()->toPlainText(), "yz");
  Click("Clear");
  EXPECT_EQ(PortIn(m, 0x21), 0x85);
  EXPECT_EQ(window->inBox()->toPlainText(), "");
}

TEST_F(UartWindowTest, OpenAppliesTheModeBoxOrSaysWhy) {
  window->modeBox()->setText("9600,e,8,2");
  Click("OPEN");  // the port was open: the first handle goes first
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(device.isOpen());
  termios t{};
  // On Linux the master side reports the terminal settings made on the slave, so this reads what
  // OPEN really applied.
  ASSERT_EQ(tcgetattr(pty.master, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_TRUE(t.c_cflag & CSTOPB);

  // 'q' is no parity letter. The mode is refused with two messages in order, the reason and then
  // the port's failure, and the port that was open before ends up closed.
  window->modeBox()->setText("9600,q,8,1");
  Click("OPEN");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Unable to build Comm DCB 9600,q,8,1 Error: " + std::to_string(EINVAL));
  EXPECT_EQ(messages[0].icon, Icon::None);
  EXPECT_EQ(messages[1].text, "COM1: Not available or Busy! ");
  EXPECT_EQ(messages[1].icon, Icon::Critical);
  EXPECT_FALSE(device.isOpen());

  // A refused mode does no lasting harm: a good one opens the port again.
  window->modeBox()->setText(kDefaultMode);
  Click("OPEN");
  EXPECT_TRUE(device.isOpen());
  Click("CLOSE");
  EXPECT_FALSE(device.isOpen());
}

// A hidden window still has to move bytes between the machine and the line, so both timers must
// outlive close().
TEST_F(UartWindowTest, ClosingOnlyHidesAndTheTimersGoOn) {
  window->show();
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->receiveTimer()->isActive());
  EXPECT_TRUE(window->sendTimer()->isActive());
  EXPECT_EQ(window->receiveTimer()->interval(), 10);
  EXPECT_EQ(window->windowTitle(), "RS-232 UART");
}

}  // namespace
