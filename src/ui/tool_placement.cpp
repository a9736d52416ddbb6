#include "ui/tool_placement.h"

#include <algorithm>

namespace {

// Keeps the rectangle's size and moves it as little as possible into the area.
QRect Clamp(QRect r, const QRect& area) {
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
  r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
  return r;
}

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

namespace {
// A dock's title bar and tab bar, and the splitter and margins around it.
constexpr int kDockExtraWidth = 12, kDockExtraHeight = 52;
}  // namespace

DockPlace FirstDockPlace(const QSize& tool, const QSize& central, const QSize& chrome, const QSize& available,
                         int& leftWidth, int& bottomHeight) {
  const int w = tool.width() + kDockExtraWidth, h = tool.height() + kDockExtraHeight;
  const int bottom = std::max(bottomHeight, h);
  if (w <= central.width() && central.height() + bottom + chrome.height() <= available.height() &&
      leftWidth + central.width() + chrome.width() <= available.width()) {
    bottomHeight = bottom;
    return DockPlace::Bottom;
  }
  const int left = std::max(leftWidth, w);
  if (left + central.width() + chrome.width() <= available.width() &&
      std::max(h, central.height() + bottomHeight) + chrome.height() <= available.height()) {
    leftWidth = left;
    return DockPlace::Left;
  }
  return DockPlace::Floating;
}
