// The serial link end to end over a real pseudo-terminal: the machine's
// ports, the UART's timer steps and the termios device, with the test on
// the master side.

#include "platform/serial_device.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <thread>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "serial/uart.h"
#include "support/pty_pair.h"

namespace {

// The real device, with every write call's size noted on the way through.
class CountingDevice : public SerialDevice {
 public:
  std::vector<int> writes;
  void Write(const uint8_t* bytes, int count) override {
    writes.push_back(count);
    SerialDevice::Write(bytes, count);
  }
};

// Joins a machine to one end of a pty pair and lets the test act as both the far end and the
// timers: bytes move only when UartReceiveTick or UartSendTick is called. Port 0x20 carries the
// data both ways and port 0x21 reads the status. A failed ASSERT in SetUp skips the test body.
class SerialLink : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.slavePath.empty());
    m.host = &host;
    device.onLost = [this](const std::string& message) { lost.push_back(message); };
    ASSERT_TRUE(device.Open("COM1:", pty.slavePath, "9600,n,8,1").ok);
  }
  // Receive ticks until the line has delivered what the master sent.
  void ReceiveAll(size_t count) {
    // The bytes the machine has not read yet run from inHead to the end of in. The loop gives up
    // after 200 rounds, about 0.4 s of sleeping, and leaves it to the caller's expectations to
    // fail.
    for (int i = 0; i < 200 && m.uart.in.size() - m.uart.inHead < count; ++i) {
      UartReceiveTick(m, &device);
      if (m.uart.in.size() - m.uart.inHead < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void MachineWrites(const std::string& bytes) {
    for (char c : bytes) PortOut(m, 0x20, static_cast<uint8_t>(c));
  }

  PtyPair pty;
  Machine m;
  HeadlessHost host;
  CountingDevice device;
  std::vector<std::string> lost;
};

// With no byte waiting the status is 0x85; a waiting byte adds bit 1, giving 0x87, and reading the
// last one clears it again.
TEST_F(SerialLink, StatusAndDataPortFollowTheIncomingQueue) {
  EXPECT_EQ(PortIn(m, 0x21), 0x85);
  EXPECT_EQ(PortIn(m, 0x20), 0);  // an empty read changes nothing
  EXPECT_EQ(PortIn(m, 0x21), 0x85);

  pty.Send("Z");
  ReceiveAll(1);
  EXPECT_EQ(PortIn(m, 0x21), 0x87);
  EXPECT_EQ(PortIn(m, 0x20), 'Z');
  EXPECT_EQ(PortIn(m, 0x21), 0x85);
  EXPECT_EQ(PortIn(m, 0x20), 0);
}

TEST_F(SerialLink, EachReceiveTickTakesAtMostTwelveBytes) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123";
  pty.Send(text);
  ASSERT_TRUE(pty.WaitReadable(pty.slave));
  // The 30 bytes must all be waiting before the first tick, or a tick could find only part of them
  // and the sizes would not be 12, 12, 6.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::vector<size_t> sizes;
  for (int i = 0; i < 50 && m.uart.in.size() < text.size(); ++i) {
    const size_t before = m.uart.in.size();
    UartReceiveTick(m, &device);
    if (m.uart.in.size() != before) sizes.push_back(m.uart.in.size() - before);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{12, 12, 6}));
  std::string read;
  while (PortIn(m, 0x21) == 0x87) read += static_cast<char>(PortIn(m, 0x20));
  EXPECT_EQ(read, text);
}

TEST_F(SerialLink, WritesGoOutInCallsOfAtMostTwelve) {
  struct Case {
    std::string bytes;
    std::vector<int> calls;
  };
  // One send tick empties the whole queue, unlike a receive tick: 30 bytes leave as 12, 12 and 6
  // in the same tick. Exactly 12 make one call, with no empty one after it.
  const Case cases[] = {
      {"HELLO", {5}},  // written within one timer period: one call
      {std::string(30, '*'), {12, 12, 6}},
      {std::string(12, '#'), {12}},
  };
  for (const Case& c : cases) {
    device.writes.clear();
    MachineWrites(c.bytes);
    UartSendTick(m, &device);
    EXPECT_EQ(device.writes, c.calls) << c.bytes;
    EXPECT_EQ(pty.Receive(c.bytes.size()), c.bytes);
    EXPECT_TRUE(m.uart.out.empty());
    UartSendTick(m, &device);  // nothing queued: no call
    EXPECT_EQ(device.writes, c.calls);
  }
}

TEST_F(SerialLink, ButtonsReplaceOrExtendTheOutgoingQueue) {
  MachineWrites("queued");
  UartReplaceOut(m, std::string("\x03\x0D", 2));  // CTRL+C drops what was queued
  UartSendTick(m, &device);
  EXPECT_EQ(pty.Receive(2), std::string("\x03\x0D", 2));

  UartCamera(m, Camera::Left);
  UartCamera(m, Camera::Left);
  // The second call appends 3 more bytes and does not replace the first 3. The length 6 is spelled
  // out because the bytes include zeros: a string built from the literal alone would end after 2.
  EXPECT_EQ(m.uart.out, std::string("\x43\xFE\x00\x43\xFE\x00", 6));
  UartSendTick(m, &device);
  EXPECT_EQ(pty.Receive(6), std::string("\x43\xFE\x00\x43\xFE\x00", 6));
}

TEST_F(SerialLink, SecondOpenClosesTheFirstHandleAndOthersAreKeptOut) {
  SerialDevice other;
  EXPECT_FALSE(other.Open("COM1:", pty.slavePath, kDefaultMode).ok);  // held exclusively
  EXPECT_TRUE(other.Open("COM1:", "/dev/null", kDefaultMode).message.empty());  // not a serial line: no message
  EXPECT_FALSE(other.isOpen());

  ASSERT_TRUE(device.Open("COM1:", pty.slavePath, kDefaultMode).ok);  // the first handle is not held against it
  device.Close();
  EXPECT_TRUE(other.Open("COM1:", pty.slavePath, kDefaultMode).ok);
}

TEST_F(SerialLink, VanishedDeviceClosesThePortOnceAndReadsReturnZero) {
  // The queued byte gives the send tick something to write to the vanished line. Whichever tick
  // meets the loss first, five rounds report it once.
  MachineWrites("x");
  pty.CloseMaster();
  for (int i = 0; i < 5; ++i) {
    UartReceiveTick(m, &device);
    UartSendTick(m, &device);
  }
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].rfind("COM1: Connection lost! Error: ", 0), 0u) << lost[0];
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(PortIn(m, 0x21), 0x85);
  EXPECT_EQ(PortIn(m, 0x20), 0);
  MachineWrites("dropped");
  // With the port closed a send tick still empties the queue, so old bytes do not wait for a later
  // open.
  UartSendTick(m, &device);
  EXPECT_TRUE(m.uart.out.empty());
}

TEST(SerialNoPort, WritesAreDroppedAndReadsReturnZero) {
  Machine m;
  for (char c : std::string("lost")) PortOut(m, 0x20, static_cast<uint8_t>(c));
  UartReceiveTick(m, nullptr);
  UartSendTick(m, nullptr);
  EXPECT_TRUE(m.uart.out.empty());
  EXPECT_EQ(PortIn(m, 0x20), 0);
  EXPECT_EQ(PortIn(m, 0x21), 0x85);
}

TEST(SerialMode, TermiosSettingsFromTheModeText) {
  struct Case {
    const char* mode;
    speed_t speed;
    tcflag_t size, parity;
    bool twoStops;
  };
  // Letters may be of either case and blanks may surround a field. Mark parity is odd parity plus
  // CMSPAR; space parity is CMSPAR without PARODD.
  const Case cases[] = {
      {"9600,e,8,2", B9600, CS8, PARENB, true},
      {"1200,n,7,1", B1200, CS7, 0, false},
      {"300,O,5,1", B300, CS5, PARENB | PARODD, false},
      {"19200,m,6,2", B19200, CS6, PARENB | PARODD | CMSPAR, true},
      {" 110 , s , 8 , 1 ", B110, CS8, PARENB | CMSPAR, false},
  };
  for (const Case& c : cases) {
    // Starts at a value the checks do not expect, so the 0 below shows that BuildLineSettings set
    // it.
    int error = -1;
    const auto s = BuildLineSettings(c.mode, error);
    ASSERT_TRUE(s) << c.mode;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(s->speed, c.speed) << c.mode;
    EXPECT_EQ(s->cflag & CSIZE, c.size) << c.mode;
    EXPECT_EQ(s->cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.mode;
    EXPECT_EQ((s->cflag & CSTOPB) != 0, c.twoStops) << c.mode;
    EXPECT_TRUE(s->cflag & CREAD);
    EXPECT_TRUE(s->cflag & CLOCAL);  // no carrier needed
    EXPECT_EQ(s->lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(s->iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(s->oflag & OPOST, 0u);
  }
  // Refused outright, with no nearest value put in: 1.5 stop bits, an unknown parity letter, 9 or
  // 4 data bits, a speed that is no number or has no termios constant, a missing, empty or extra
  // field, and a number too large for 32 bits.
  for (const char* bad : {"1200,n,7,1.5", "1200,x,8,1", "1200,n,9,1", "1200,n,4,1", "1234,n,8,1", "1200,n,8",
                          "1200,n,8,1,1", "", "fast,n,8,1", "1200,,8,1", "99999999999,n,8,1"}) {
    int error = 0;
    EXPECT_FALSE(BuildLineSettings(bad, error)) << bad;
    EXPECT_EQ(error, EINVAL) << bad;
  }
}

TEST_F(SerialLink, OpenAppliesTheModeOrReportsAndCloses) {
  // SetUp opened the line at 9600 with one stop bit, so CSTOPB is what proves that the new mode
  // arrived.
  ASSERT_TRUE(device.Open("COM1:", pty.slavePath, "9600,e,8,2").ok);
  termios t{};
  ASSERT_EQ(tcgetattr(pty.master, &t), 0);  // the pair shares one termios
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_TRUE(t.c_cflag & CSTOPB);  // a pty keeps speed and stop bits (it forces 8 bits, no parity)

  // A refused mode leaves the device closed, not back on the handle and settings it had before the
  // call.
  const auto r = device.Open("COM1:", pty.slavePath, "9600,e,8,1.5");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Unable to build Comm DCB 9600,e,8,1.5 Error: " + std::to_string(EINVAL));
  EXPECT_FALSE(device.isOpen());
  SerialDevice other;
  EXPECT_TRUE(other.Open("COM1:", pty.slavePath, kDefaultMode).ok);  // the failed open holds nothing
}

}  // namespace
