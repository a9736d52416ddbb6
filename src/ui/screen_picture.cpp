#include "ui/screen_picture.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/machine.h"
#include "keyboard/keyboard.h"
#include "ui/key_translation.h"
#include "video/renderer.h"

ScreenPicture::ScreenPicture(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
  keySink = [this](int code, bool down) { down ? KeyDown(m_, code) : KeyUp(m_, code); };
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kFrameWidth, 480);
}

void ScreenPicture::SetPictureHeight(int height) {
  // R6 x 8 may pass the frame image's 512 rows: those rows show the black
  // background, and the window clips what lies below it.
  height = std::max(height, 0);
  if (height != this->height()) setFixedSize(kFrameWidth, height);
}

bool ScreenPicture::event(QEvent* e) {
  // Tab belongs to the machine's keyboard, not to focus moves.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QWidget::event(e);
}

void ScreenPicture::paintEvent(QPaintEvent*) {
  // The frame image is 0x00RRGGBB per pixel: RGB32 as it stands, no copy.
  const QImage frame(reinterpret_cast<const uchar*>(m_.video.frame.data()), kFrameWidth, kFrameHeight,
                     kFrameWidth * 4, QImage::Format_RGB32);
  QPainter p(this);
  p.drawImage(0, 0, frame, 0, 0, width(), std::min(height(), kFrameHeight));
  if (height() > kFrameHeight) p.fillRect(0, kFrameHeight, width(), height() - kFrameHeight, Qt::black);
}

void ScreenPicture::keyPressEvent(QKeyEvent* e) {
  const int code = VirtualKeyCode(e->nativeScanCode(), e->key(), e->modifiers() & Qt::KeypadModifier);
  const quint32 scan = e->nativeScanCode();
  if (scan > 0 && scan < downCode_.size()) downCode_[scan] = code;
  // An auto-repeated press sets the bit again; nothing counts presses.
  if (code) keySink(code, true);
}

void ScreenPicture::keyReleaseEvent(QKeyEvent* e) {
  // X11 sends a release before every repeated press: the key is still held.
  if (e->isAutoRepeat()) return;
  int code = 0;
  const quint32 scan = e->nativeScanCode();
  if (scan > 0 && scan < downCode_.size() && downCode_[scan]) {
    code = downCode_[scan];
    downCode_[scan] = 0;
  } else {
    code = VirtualKeyCode(scan, e->key(), e->modifiers() & Qt::KeypadModifier);
  }
  if (code) keySink(code, false);
}

void ScreenPicture::mouseMoveEvent(QMouseEvent* e) {
  // Halves round to the even neighbour, as everywhere in the machine.
  const int x = static_cast<int>(std::nearbyint(e->position().x()));
  const int y = static_cast<int>(std::nearbyint(e->position().y()));
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;  // dragged off the picture
  m_.video.lightPenAddress = x / 8 + (y / 20) * 64;
}
