#include "ui/z80_monitor_pane.h"

#include <QFontDatabase>
#include <QPainter>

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
  int y = 2 + fm.ascent();
  for (const QString& line : lines_) {
    p.drawText(2, y, line);
    y += fm.lineSpacing();
  }
}
