#pragma once
// The machine's RS-232 card, modelled at the level of bytes: the data port
// (0x20) takes bytes into the outgoing queue and hands out the incoming
// one, the status port (0x21) says whether a byte is waiting. The PC side
// is a SerialPort moved by two timer steps, each carrying at most 12 bytes
// per call, so a port call never holds the machine up.

#include <cstdint>
#include <string>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

// The PC's end of the link (a termios device in the emulator).
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual bool isOpen() const = 0;
  // Up to `max` bytes that have arrived, without waiting; 0 when none.
  virtual int Read(uint8_t* bytes, int max) = 0;
  virtual void Write(const uint8_t* bytes, int count) = 0;
};

inline constexpr int kTransferBytes = 12;  // the transfer buffer: one read or write call
inline constexpr int kSerialTimerMs = 10;   // the receive and send timers

// Port 0x20 read: the first waiting byte, 0 when none.
uint8_t GetSerialData(Machine& m);
// Port 0x21 read: 0x87 with a byte waiting, 0x85 without.
uint8_t GetUARTstate(const Machine& m);
// The byte a port 0x20 read would take, left in the queue.
uint8_t UartPeek(const Machine& m);
// Port 0x20 write: the byte joins the outgoing queue and the "Buffer out:" box.
void Senddata(Machine& m, uint8_t byte);

// The receive timer: one read of up to 12 bytes into the incoming queue.
// `port` may be null or closed (nothing arrives).
void UartReceiveTick(Machine& m, SerialPort* port);
// The send timer: the whole outgoing queue written in calls of at most 12
// bytes, then the queue and the box emptied. Without a port the bytes are
// dropped, as by a failing write.
void UartSendTick(Machine& m, SerialPort* port);

// The window's buttons.
void UartClear(Machine& m);                            // "Clear": both queues empty
void UartReplaceOut(Machine& m, const std::string& bytes);  // "Send", "CTRL+C"
enum class Camera { Left, Right, Up, Down };           // "bal", "jobb", "fel", "le"
void UartCamera(Machine& m, Camera direction);

// The incoming queue as the "Buffer in: " box shows it.
inline std::string UartIncoming(const Machine& m) { return m.uart.in.substr(m.uart.inHead); }

// The UART's queues in the whole-machine state.
void SaveUartState(const Machine& m, StateWriter& w);
void LoadUartState(Machine& m, StateReader& r);
void CheckUartState(StagedMachine& s, StateChecker& r);

// The monitors' view: the incoming queue not yet read ("in"), its count of
// changes ("inChanges"), the outgoing queue ("out") and what the machine
// wrote since the window last showed it ("outEcho").
DeviceView UartView(const Machine& m);
