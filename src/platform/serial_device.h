#pragma once
// The PC's serial port: a termios device ("COM1:" is /dev/ttyS0 unless the
// user names another, such as a USB adapter or a pseudo-terminal). The
// device is opened exclusively and without blocking, and every read and
// write returns at once, so no call ever holds the machine up. The line
// settings come from a mode text "baud,parity,data,stop" ("1200,n,7,1").

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "serial/uart.h"

inline constexpr char kDefaultPortName[] = "COM1:";
inline constexpr char kDefaultPortDevice[] = "/dev/ttyS0";
inline constexpr char kDefaultMode[] = "1200,n,7,1";

// The termios fields a mode text stands for, as plain numbers (the values
// of <termios.h>'s flags). `speed` is the B constant of the baud rate.
struct LineSettings {
  uint32_t iflag = 0, oflag = 0, cflag = 0, lflag = 0;
  uint32_t speed = 0;
  uint8_t vmin = 0, vtime = 0;
};

// The settings for a mode text; nothing (and `error` = EINVAL) for a text
// termios cannot carry: an unknown baud rate, parity other than n/e/o/m/s,
// data bits outside 5..8, stop bits other than 1 or 2 (1.5 among them).
std::optional<LineSettings> BuildLineSettings(const std::string& mode, int& error);

class SerialDevice : public SerialPort {
 public:
  SerialDevice() = default;
  ~SerialDevice() override;
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  struct OpenResult {
    bool ok = false;
    std::string message;  // what to show for a failure after the device opened; empty otherwise
  };
  // Closes the handle held, then opens `device` for reading and writing,
  // exclusively, existing devices only; `name` is what messages call it.
  OpenResult Open(const std::string& name, const std::string& device, const std::string& mode);
  void Close();

  bool isOpen() const override { return fd_ >= 0; }
  int Read(uint8_t* bytes, int max) override;
  void Write(const uint8_t* bytes, int count) override;

  const std::string& name() const { return name_; }

  // Told once when the device goes away under us (a USB adapter pulled, the
  // far end of a pseudo-terminal closed); the port is closed by then.
  std::function<void(const std::string& message)> onLost;

 private:
  void Lost(int error);

  int fd_ = -1;
  std::string name_;
};
