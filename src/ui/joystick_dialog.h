#pragma once
// Options / "Joystick...": what drives the machine's joystick (row 8): the
// first or the second gamepad connected, or the keyboard alone; whether the
// keys bound to the joystick (the cursor keys and F1) still move it while a
// pad drives it; and which of the pad's buttons and sticks press each line,
// set with "Press a button".

#include <QWidget>

class Input;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

class JoystickDialog : public QWidget {
  Q_OBJECT
 public:
  explicit JoystickDialog(Input& input, QWidget* parent = nullptr);

  QButtonGroup* sources() const { return sources_; }
  QCheckBox* keysWithPad() const { return keysWithPad_; }
  QTableWidget* table() const { return table_; }
  QLabel* padsLabel() const { return pads_; }
  QPushButton* captureButton() const { return capture_; }
  // The timer's handler: the pads connected, and a button for "Press a button".
  void Tick();

 private:
  void Fill();

  Input& input_;
  QButtonGroup* sources_;
  QCheckBox* keysWithPad_;
  QLabel* pads_;
  QTableWidget* table_;
  QPushButton* capture_;
  QLabel* notice_;
  QTimer* timer_;
  int capturing_ = -1;  // the line waiting for a button, -1: none
};
