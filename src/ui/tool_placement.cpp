#include "ui/tool_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace {

// Keeps the rectangle's size and moves it as little as possible into the area.
QRect Clamp(QRect r, const QRect& area) {
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
  r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
  return r;
}

class Placer : public QObject {
 public:
  Placer(QWidget* tool, QWidget* main, const QString& key)
      : QObject(tool), tool_(tool), main_(main), key_("windows/" + key) {}

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && !e->spontaneous()) {
      Place();
    } else if (e->type() == QEvent::Move && tool_->isVisible() && !placing_) {
      QSettings("kavrilon2", "kavrilon2").setValue(key_, tool_->pos());
    }
    return false;
  }

 private:
  void Place() {
    if (!main_) return;
    const QRect mainFrame = main_->frameGeometry();
    QScreen* screen = main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before a window is first shown its frame is not known: its size stands in.
    const QSize size = tool_->frameGeometry().size();
    const QRect beside = PlaceBeside(mainFrame, size, screen->availableGeometry());
    // Where no side is free, the tool covers the main window wherever it
    // goes: then the place the user chose is as good as any, and kept.
    const bool besideFree = !beside.intersects(mainFrame);
    QRect target;
    const QVariant saved = QSettings("kavrilon2", "kavrilon2").value(key_);
    if (saved.isValid()) {
      const QRect there(saved.toPoint(), size);
      for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().contains(there) && (!besideFree || !there.intersects(mainFrame))) target = there;
    }
    if (target.isNull()) target = beside;
    placing_ = true;
    tool_->move(target.topLeft());
    placing_ = false;
  }

  QWidget* tool_;
  QPointer<QWidget> main_;
  QString key_;
  bool placing_ = false;
};

}  // namespace

QRect PlaceBeside(const QRect& main, const QSize& tool, const QRect& available) {
  const int gap = 8;
  // Each side lines the tool up with the main window's top or left edge.
  const QRect sides[] = {
      QRect(QPoint(main.right() + 1 + gap, main.top()), tool),
      QRect(QPoint(main.left() - gap - tool.width(), main.top()), tool),
      QRect(QPoint(main.left(), main.bottom() + 1 + gap), tool),
      QRect(QPoint(main.left(), main.top() - gap - tool.height()), tool),
  };
  for (const QRect& side : sides) {
    const QRect inside = Clamp(side, available);
    if (available.contains(inside) && !inside.intersects(main)) return inside;
  }
  return Clamp(sides[0], available);
}

void KeepPlaced(QWidget* tool, QWidget* main, const QString& key) {
  tool->installEventFilter(new Placer(tool, main, key));
}
