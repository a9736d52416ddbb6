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
  // The line at a point of the pane, -1 outside the lines.
  int LineAt(int y) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int Pitch() const;

  QStringList lines_;
  int marked_ = -1;
};
