#pragma once
// Where the tool windows go the first time (before the user has moved
// them): docked in the main window where they fit beside or below the
// screen without pushing the window off the screen's available area, else
// floating beside the main window, inside the area.

#include <QRect>
#include <QSize>

// The frame rectangle of a tool window of frame size `tool`: right of
// `main`, else left, below, above, each only where it fits inside
// `available`; with no side free, the right side pushed into the area.
QRect PlaceBeside(const QRect& main, const QSize& tool, const QRect& available);

enum class DockPlace { Left, Bottom, Floating };

// The first place of one more tool of size `tool`, docked around a screen
// of size `central` in a window whose menu bar, status bar and frame take
// `chrome`, on a screen whose available area is `available`. `leftWidth` and
// `bottomHeight` are what the tools already docked there take (tabbed, so
// the widest and the tallest count); the call adds this tool's share.
// Below the screen first (the short tools), then left of it, else floating.
DockPlace FirstDockPlace(const QSize& tool, const QSize& central, const QSize& chrome, const QSize& available,
                         int& leftWidth, int& bottomHeight);
