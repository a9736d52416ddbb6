#pragma once
// View / "Keyboard": our drawing of the machine's keyboard. Keys light up
// while the matrix holds them, whoever holds them (the PC keyboard, a
// gamepad, pasted text), and a click presses a key for as long as the
// button is held, so every machine key is reachable from any PC layout.
// A click on SHIFT latches it until the next other key has been clicked.

#include <QWidget>

struct Machine;
struct MachineKey;
class QTimer;

class KeyboardWindow : public QWidget {
  Q_OBJECT
 public:
  explicit KeyboardWindow(Machine& m, QWidget* parent = nullptr);

  // Where a key is drawn, in the window's coordinates.
  static QRect KeyRect(const MachineKey& key);
  bool shiftLatched() const { return shiftLatched_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void hideEvent(QHideEvent*) override;

 private:
  const MachineKey* KeyAt(QPoint p) const;

  Machine& m_;
  QTimer* refresh_;
  const MachineKey* pressed_ = nullptr;  // held by the mouse button
  bool shiftLatched_ = false;
};
