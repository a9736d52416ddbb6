#pragma once
// The screen picture: shows the machine's frame image, turns key events
// into the keyboard matrix and mouse moves into the light pen address.

#include <QWidget>
#include <array>
#include <functional>

struct Machine;

class ScreenPicture : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenPicture(Machine& m, QWidget* parent = nullptr);

  // Where key codes go (the keyboard matrix by default): code, down.
  std::function<void(int, bool)> keySink;

  // Rows of the frame image shown; the widget is this high.
  void SetPictureHeight(int height);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  Machine& m_;
  // The code each held key went down with, by scan code, so its release
  // clears the same bit whatever the modifiers did meanwhile.
  std::array<int, 256> downCode_{};
};
