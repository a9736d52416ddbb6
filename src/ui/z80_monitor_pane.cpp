/*
 * Draws lines of fixed-pitch text with two optional highlights, a marked line and a cell of
 * characters. The setters store the new state and ask for a repaint only when it differs, so they
 * are cheap to call at each redraw. Painting and hit testing share Pitch, the character advance
 * and a margin of two pixels; change one side alone and clicks land on the wrong character.
 */
#include "ui/z80_monitor_pane.h"

#include <QFontDatabase>
#include <QMouseEvent>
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

void TextPane::SetMarked(int line) {
  if (line == marked_) return;
  marked_ = line;
  update();
}

// Every line must show whatever the system's fixed font measures: close
// the lines up when the font's own spacing would push the last one out.
int TextPane::Pitch() const {
  const QFontMetrics fm(font());
  // With 9 lines, a height of 110, ascent 10 and descent 3, the pitch is at most (110 - 2 - 13) /
  // 8 = 11 pixels.
  int pitch = fm.lineSpacing();
  if (lines_.size() > 1)
    pitch = std::min<int>(pitch, (height() - 2 - fm.ascent() - fm.descent()) / (lines_.size() - 1));
  // LineAt divides by this, and a very low pane would otherwise give zero or less.
  return std::max(pitch, 1);
}

int TextPane::LineAt(int y) const {
  const int line = (y - 2) / Pitch();
  return y >= 2 && line < lines_.size() ? line : -1;
}

int TextPane::ColumnAt(int x) const { return x < 2 ? -1 : (x - 2) / QFontMetrics(font()).horizontalAdvance(u'0'); }

void TextPane::SetCell(int line, int column, int length, const QString& text) {
  const Cell cell{line, column, length, text};
  if (cell == cell_) return;
  cell_ = cell;
  update();
}

void TextPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  const int pitch = Pitch(), advance = fm.horizontalAdvance(u'0');
  if (marked_ >= 0 && marked_ < lines_.size()) p.fillRect(0, 2 + marked_ * pitch, width(), pitch, QColor(0xd0, 0xe0, 0xff));
  if (cell_.line >= 0 && cell_.line < lines_.size())
    p.fillRect(2 + cell_.column * advance, 2 + cell_.line * pitch, cell_.length * advance, pitch, QColor(0xff, 0xe0, 0x80));
  int y = 2 + fm.ascent();
  for (int i = 0; i < lines_.size(); ++i) {
    QString line = lines_[i];
    // Only the local copy is changed, so the stored digits return when the cell's text is cleared.
    if (i == cell_.line && !cell_.text.isEmpty()) line.replace(cell_.column, cell_.text.size(), cell_.text);
    p.drawText(2, y, line);
    y += pitch;
  }
}

void TextPane::mousePressEvent(QMouseEvent* e) {
  if (onClick) onClick(LineAt(static_cast<int>(e->position().y())));
  QWidget::mousePressEvent(e);
}
