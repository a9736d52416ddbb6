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
  pictureHeight_ = std::max(height, 0);
  const QSize size(qRound(kFrameWidth * scaleX_), qRound(pictureHeight_ * scaleY_));
  if (size != this->size()) setFixedSize(size);
}

void ScreenPicture::SetScale(double scaleX, double scaleY) {
  scaleX_ = scaleX > 0 ? scaleX : 1;
  scaleY_ = scaleY > 0 ? scaleY : 1;
  SetPictureHeight(pictureHeight_);
  update();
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
  // A lone Alt would put the menu bar into keyboard mode and take the next
  // keys away from the machine; taken here, it stays with the picture.
  // Alt with a letter is no override, so the menus' Alt+letter still works.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Alt || k->key() == Qt::Key_AltGr || k->key() == Qt::Key_Meta) {
      e->accept();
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
  const int rows = std::min(pictureHeight_, kFrameHeight);
  // Without smooth transformation a scaled image is drawn nearest-neighbour.
  const int shown = qRound(rows * scaleY_);
  p.drawImage(QRect(0, 0, width(), shown), frame, QRect(0, 0, kFrameWidth, rows));
  if (height() > shown) p.fillRect(0, shown, width(), height() - shown, Qt::black);
}

void ScreenPicture::keyPressEvent(QKeyEvent* e) {
  const int code = VirtualKeyCode(e->nativeScanCode(), e->key(), e->modifiers() & Qt::KeypadModifier);
  const quint32 scan = e->nativeScanCode();
  if (scan > 0 && scan < downCode_.size()) downCode_[scan] = code;
  // An auto-repeated press sets the bit again; nothing counts presses.
  if (code) {
    if (code < static_cast<int>(held_.size())) {
      held_[code] = true;
      downCycles_[code] = m_.cpu.cycleTotal;
      releaseDue_[code] = false;
    }
    keySink(code, true);
  }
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
  if (!code) return;
  if (code < static_cast<int>(held_.size())) {
    // Down and up with no frame run between would leave the matrix as it
    // was: the machine would never see the key. Only a running machine
    // ends frames; a stopped one takes the release at once.
    if (held_[code] && downCycles_[code] == m_.cpu.cycleTotal && m_.cpu.running == 1) {
      releaseDue_[code] = true;
      return;
    }
    held_[code] = false;
  }
  keySink(code, false);
}

void ScreenPicture::FrameDone() {
  for (size_t code = 0; code < releaseDue_.size(); ++code)
    if (releaseDue_[code] && downCycles_[code] != m_.cpu.cycleTotal) {
      releaseDue_[code] = false;
      held_[code] = false;
      keySink(static_cast<int>(code), false);
    }
}

void ScreenPicture::focusOutEvent(QFocusEvent* e) {
  // Another window, a menu or a panel now gets the key-up events: every key
  // that went down here goes up, as if released.
  ReleaseKeys();
  QWidget::focusOutEvent(e);
}

void ScreenPicture::ReleaseKeys() {
  for (size_t code = 0; code < held_.size(); ++code)
    if (held_[code]) {
      held_[code] = false;
      keySink(static_cast<int>(code), false);
    }
  downCode_.fill(0);
  releaseDue_.fill(false);
}

void ScreenPicture::mouseMoveEvent(QMouseEvent* e) {
  // Halves round to the even neighbour, as everywhere in the machine.
  // The address counts frame pixels, whatever the zoom.
  const int x = static_cast<int>(std::nearbyint(e->position().x() / scaleX_));
  const int y = static_cast<int>(std::nearbyint(e->position().y() / scaleY_));
  if (x < 0 || y < 0 || x >= kFrameWidth || y >= pictureHeight_) return;  // dragged off the picture
  m_.video.lightPenAddress = x / 8 + (y / 20) * 64;
}
