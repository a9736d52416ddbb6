#include "ui/z80_monitor_pane.h"

#include <QFontDatabase>
#include <QPainter>
#include <algorithm>

TextPane::TextPane(QWidget* parent) : QWidget(parent) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(9);
  setFont(f);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
}

void TextPane::SetLines(QStringList lines) {
  if (lines == lines_) return;
  lines_ = std::move(lines);
  update();
}

void TextPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  // Every line must show whatever the system's fixed font measures: close
  // the lines up when the font's own spacing would push the last one out.
  int pitch = fm.lineSpacing();
  if (lines_.size() > 1)
    pitch = std::min<int>(pitch, (height() - 2 - fm.ascent() - fm.descent()) / (lines_.size() - 1));
  int y = 2 + fm.ascent();
  for (const QString& line : lines_) {
    p.drawText(2, y, line);
    y += pitch;
  }
}
