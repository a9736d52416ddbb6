#pragma once
// Where the tool windows open: where the user last left them (kept in the
// settings under "windows/<key>"), as long as that lies on a screen and
// clear of the main window (or the tool fits on no side of the main window,
// so it covers it wherever it goes); otherwise beside the main window,
// inside the screen's available area, so no tool window opens out of sight
// or behind the machine's screen.

#include <QRect>
#include <QString>

class QWidget;

// The frame rectangle of a tool window of frame size `tool`: right of
// `main`, else left, below, above, each only where it fits inside
// `available`; with no side free, the right side pushed into the area.
QRect PlaceBeside(const QRect& main, const QSize& tool, const QRect& available);

// Places `tool` each time it is shown, and saves its position whenever it
// moves while visible.
void KeepPlaced(QWidget* tool, QWidget* main, const QString& key);
