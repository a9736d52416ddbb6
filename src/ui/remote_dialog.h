#pragma once
// Options / "Remote debugging…": which protocol to serve (GDB, or DZRP for
// DeZog) and where, with Start and Stop. Not modal: the machine runs on
// while it is open.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RemoteControl;

class RemoteDialog : public QDialog {
  Q_OBJECT
 public:
  RemoteDialog(RemoteControl& control, QWidget* parent = nullptr);

  QComboBox* protocol() const { return protocol_; }
  QLineEdit* address() const { return address_; }
  QPushButton* start() const { return start_; }
  QPushButton* stop() const { return stop_; }
  QLabel* state() const { return state_; }

 private:
  void Start();
  void Show();

  RemoteControl& control_;
  QComboBox* protocol_;
  QLineEdit* address_;
  QPushButton *start_, *stop_;
  QLabel* state_;
};
