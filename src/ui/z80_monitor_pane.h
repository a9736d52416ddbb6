#pragma once
// A picture box of the monitor: lines of text in the terminal font, cleared
// and printed anew at every redraw.

#include <QStringList>
#include <QWidget>

class TextPane : public QWidget {
 public:
  explicit TextPane(QWidget* parent = nullptr);

  void SetLines(QStringList lines);
  const QStringList& Lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QStringList lines_;
};
