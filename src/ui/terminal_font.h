#pragma once
// The windows' terminal font: a family named "terminal" where one is
// installed, else the system's fixed-pitch font.

#include <QFont>
#include <QFontDatabase>

inline QFont TerminalFont(int pointSize, bool bold) {
  QFont f = QFontDatabase::hasFamily("terminal") ? QFont("terminal") : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(pointSize);
  f.setBold(bold);
  return f;
}
