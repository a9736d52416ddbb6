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

  // Rows of the frame image shown; the widget is this high times the scale.
  void SetPictureHeight(int height);
  // Each frame pixel is scaleX x scaleY logical pixels (whole multiples of
  // physical pixels unless the window fills its space or keeps the
  // machine's pixel aspect).
  void SetScale(double scaleX, double scaleY);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }

  // Every key that went down here goes up, as when the picture loses the focus.
  void ReleaseKeys();

  // Called once per frame at the yield, after the window events. A key that
  // went down and up with no frame run between stays down until the yield
  // after the next frame, so the machine's keyboard scan sees every tap.
  void FrameDone();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  Machine& m_;
  // The code each held key went down with, by scan code, so its release
  // clears the same bit whatever the modifiers did meanwhile.
  std::array<int, 256> downCode_{};
  // Codes that went down here and have not gone up: released when the
  // picture loses the focus, since their key-up events go elsewhere.
  std::array<bool, 256> held_{};
  // The machine's cycle total when each held code went down (it moves at
  // every frame's end), and the codes whose release waits for a frame.
  std::array<uint64_t, 256> downCycles_{};
  std::array<bool, 256> releaseDue_{};
  int pictureHeight_ = 480;
  double scaleX_ = 1, scaleY_ = 1;
};
