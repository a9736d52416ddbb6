#pragma once
// The window "RS-232 UART": both byte queues of the machine's serial card,
// typing and sending text, CTRL+C, the camera's pan and tilt commands, and
// opening and closing the PC port. Its two 10 ms timers move the bytes
// between the queues and the port whether the window is shown or hidden;
// closing the window only hides it.

#include <QString>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QTimer;
class SerialDevice;
struct Machine;

class UartWindow : public QWidget {
  Q_OBJECT
 public:
  // `device` is the path "OPEN" opens, `portName` what messages call it.
  UartWindow(Machine& m, SerialDevice& port, QString portName, QString device, QWidget* parent = nullptr);

  void ReceiveTick();
  void SendTick();

  // The buttons.
  void Open();
  void Close();
  void Clear();
  void Send();
  void CtrlC();

  QPlainTextEdit* outBox() const { return out_; }
  QPlainTextEdit* inBox() const { return in_; }
  QLineEdit* modeBox() const { return mode_; }
  QTimer* receiveTimer() const { return receive_; }
  QTimer* sendTimer() const { return send_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ShowOutgoing();
  void ShowEcho();

  Machine& m_;
  SerialDevice& port_;
  QString portName_, device_;
  QPlainTextEdit *out_, *in_;
  QLineEdit* mode_;
  QTimer *receive_, *send_;
  int64_t shownInChanges_ = 0;
};

// The bytes of a queue as the boxes show them, one character per byte, and back.
QString BytesText(const std::string& bytes);
std::string TextBytes(const QString& text);
