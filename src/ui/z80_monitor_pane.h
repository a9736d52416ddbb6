#pragma once
// A picture box of the monitor: lines of text in the terminal font, cleared
// and printed anew at every redraw.

#include <QStringList>
#include <QWidget>
#include <functional>

class TextPane : public QWidget {
 public:
  explicit TextPane(QWidget* parent = nullptr);

  void SetLines(QStringList lines);
  const QStringList& Lines() const { return lines_; }
  // A line drawn on a light background (the listing's cursor); -1 for none.
  void SetMarked(int line);
  int marked() const { return marked_; }
  // Called with the line a click lands on.
  std::function<void(int line)> onClick;
  // The line at a point of the pane, -1 outside the lines; the character
  // column at a point (the font is fixed).
  int LineAt(int y) const;
  int ColumnAt(int x) const;
  // Characters of a line drawn on a light background, with `text` in place
  // of theirs when it is not empty (a cursor); a negative line for none.
  void SetCell(int line, int column, int length, const QString& text = {});

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int Pitch() const;

  QStringList lines_;
  int marked_ = -1;
  struct Cell {
    int line = -1, column = 0, length = 0;
    QString text;
    bool operator==(const Cell&) const = default;
  } cell_;
};
