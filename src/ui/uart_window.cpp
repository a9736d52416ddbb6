/*
 * Lets the user watch and feed the machine's serial line through two text boxes, and moves its
 * bytes to and from the port on two timers. Incoming data is redrawn when the UART's change count
 * moves. Outgoing bytes wait in the machine's queue, with an echo of what the machine wrote kept
 * apart for the box; each send tick shows the echo, then passes a non-empty queue to the port and
 * empties the box. The buttons act on the same queue, so the box and the echo must be kept in
 * step.
 */
#include "ui/uart_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/host.h"
#include "core/machine.h"
#include "platform/serial_device.h"
#include "serial/uart.h"
#include "ui/terminal_font.h"

namespace {

constexpr int kWidth = 520, kHeight = 330;

// The caption also serves as the object name, trailing space included.
QPlainTextEdit* MakeBox(QWidget* parent, const QString& name, int x, int y) {
  auto* b = new QPlainTextEdit(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 250, 180);
  b->setFont(TerminalFont(9, true));
  b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return b;
}

// textCursor() returns a copy, so the moved cursor has to be set back; that also drops any
// selection.
void CaretToEnd(QPlainTextEdit* box) {
  QTextCursor c = box->textCursor();
  c.movePosition(QTextCursor::End);
  box->setTextCursor(c);
}

}  // namespace

// Latin-1 maps each byte 0 to 255 to the character of the same number, and passing the length
// keeps zero bytes in the text.
QString BytesText(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The reverse of BytesText for characters up to U+00FF; those above have no byte of their own and
// do not survive.
std::string TextBytes(const QString& text) { return text.toLatin1().toStdString(); }

// The machine and the port are held by reference and must outlive the window, whose timers keep
// using them.
UartWindow::UartWindow(Machine& m, SerialDevice& port, QString portName, QString device, QWidget* parent)
    : QWidget(parent), m_(m), port_(port), portName_(std::move(portName)), device_(std::move(device)) {
  setWindowTitle("RS-232 UART");
  setFixedSize(kWidth, kHeight);

  (new QLabel("Buffer out:", this))->setGeometry(6, 4, 250, 16);
  out_ = MakeBox(this, "Buffer out:", 6, 22);
  (new QLabel("Buffer in: ", this))->setGeometry(264, 4, 250, 16);
  in_ = MakeBox(this, "Buffer in: ", 264, 22);

  struct Button {
    const char* caption;
    std::function<void()> handler;
    int x, y;
  };
  // connect stores its own copy of each handler, so this local array may go when the constructor
  // ends.
  const Button buttons[] = {
      {"Clear", [this] { Clear(); }, 6, 210},   {"Send", [this] { Send(); }, 90, 210},
      {"CTRL+C", [this] { CtrlC(); }, 174, 210}, {"OPEN", [this] { Open(); }, 264, 210},
      {"CLOSE", [this] { Close(); }, 348, 210},
  };
  for (const Button& b : buttons) {
    auto* p = new QPushButton(b.caption, this);
    p->setObjectName(b.caption);
    p->setGeometry(b.x, b.y, 80, 26);
    // Clicked comes with the release of the mouse button, as "OPEN" asks.
    connect(p, &QPushButton::clicked, this, b.handler);
  }
  // Read only when OPEN is pressed, so an edit does not affect a port already open.
  mode_ = new QLineEdit(kDefaultMode, this);
  mode_->setObjectName("mode");
  mode_->setGeometry(432, 212, 82, 22);

  auto* camera = new QGroupBox(this);
  camera->setGeometry(6, 244, 508, 80);
  (new QLabel("PTZ PelcoP Address 1", camera))->setGeometry(8, 4, 200, 16);
  struct CameraButton {
    const char* caption;
    Camera direction;
    int x, y;
  };
  constexpr CameraButton kCamera[] = {
      {"bal", Camera::Left, 220, 28}, {"jobb", Camera::Right, 380, 28},
      {"fel", Camera::Up, 300, 4},    {"le", Camera::Down, 300, 52},
  };
  for (const CameraButton& b : kCamera) {
    auto* p = new QPushButton(b.caption, camera);
    p->setObjectName(b.caption);
    p->setGeometry(b.x, b.y, 70, 24);
    // The direction is captured by value because the loop variable is gone by the time of the
    // click.
    connect(p, &QPushButton::clicked, this, [this, d = b.direction] {
      UartCamera(m_, d);
      ShowOutgoing();
    });
  }

  receive_ = new QTimer(this);
  receive_->setInterval(kSerialTimerMs);
  connect(receive_, &QTimer::timeout, this, &UartWindow::ReceiveTick);
  receive_->start();
  send_ = new QTimer(this);
  send_->setInterval(kSerialTimerMs);
  connect(send_, &QTimer::timeout, this, &UartWindow::SendTick);
  send_->start();
}

void UartWindow::ReceiveTick() {
  UartReceiveTick(m_, &port_);
  const DeviceView uart = UartView(m_);
  // Comparing the count avoids redrawing an unchanged box, which would throw away the user's
  // scroll position and selection on each tick.
  if (shownInChanges_ != uart.NumberOf("inChanges")) {
    shownInChanges_ = uart.NumberOf("inChanges");
    in_->setPlainText(BytesText(uart.TextOf("in")));
    CaretToEnd(in_);
  }
}

// What the machine wrote since the box last showed it, at the box's end.
void UartWindow::ShowEcho() {
  // Text goes in at the cursor, so the caret is moved to the end first. Clearing the echo
  // afterwards makes each byte appear once.
  Uart& u = m_.uart;
  if (u.outEcho.empty()) return;
  CaretToEnd(out_);
  out_->insertPlainText(BytesText(u.outEcho));
  u.outEcho.clear();
}

void UartWindow::SendTick() {
  ShowEcho();
  // With nothing queued the box is left alone, so text being typed stays there until Send queues
  // it.
  if (m_.uart.out.empty()) return;
  UartSendTick(m_, &port_);
  out_->clear();
}

// The queue already holds the echoed bytes, so the echo is dropped; otherwise the next SendTick
// would add them to the box a second time.
void UartWindow::ShowOutgoing() {
  out_->setPlainText(BytesText(m_.uart.out));
  m_.uart.outEcho.clear();
  CaretToEnd(out_);
}

// On failure the device's own message, if it has one, comes before the general one; success shows
// nothing here.
void UartWindow::Open() {
  const SerialDevice::OpenResult r = port_.Open(portName_.toStdString(), device_.toStdString(), mode_->text().toStdString());
  if (r.ok) return;
  if (!r.message.empty()) m_.host->Message(r.message, "", Icon::None);
  m_.host->Message(portName_.toStdString() + " Not available or Busy! ", "", Icon::Critical);
}

void UartWindow::Close() { port_.Close(); }

void UartWindow::Clear() {
  UartClear(m_);
  out_->clear();
  in_->clear();
  // Taking over the current count keeps the next ReceiveTick from treating the clear itself as new
  // input.
  shownInChanges_ = UartView(m_).NumberOf("inChanges");
}

// Whatever the machine had queued and not yet sent gives way to the box's text.
void UartWindow::Send() {
  ShowEcho();  // the machine's bytes are part of the box the moment it writes them
  // toPlainText gives line breaks as a line feed, 0Ah, so that is the byte queued for each.
  UartReplaceOut(m_, TextBytes(out_->toPlainText()));
}

// Queues two bytes, 03h and a carriage return, without going through the box.
void UartWindow::CtrlC() { UartReplaceOut(m_, std::string("\x03\x0D", 2)); }

// Closing only hides the window, so its timers run on and serial traffic continues.
void UartWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}
