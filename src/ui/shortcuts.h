#pragma once
// Every shortcut key of the program, in one table. The machine owns the
// keyboard: Ctrl, Shift, the letters, the digits, F1 and F5-F8 are its keys,
// so the program's shortcuts sit only on keys it does not use (F2-F4,
// F9-F12, Pause, Page Up/Down and Alt combinations). Escape is no machine
// key either (its ESC is on End): it leaves full screen and closes the help
// panel. A key map that binds a host key to a machine key asks
// IsProgramShortcut first.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <span>

struct ProgramShortcut {
  const char* action;   // the menu item's path ("File/Quit"), or a held key's name
  const char* keys;     // portable text, keys separated by "; " ("Pause; F9")
  const char* caption;  // what the README and the help panel call it
};

std::span<const ProgramShortcut> ProgramShortcuts();

// The keys of an action; empty when the table has no such action.
QList<QKeySequence> ShortcutKeys(const QString& action);

// True when the key (with its modifiers) is one of the program's shortcuts.
bool IsProgramShortcut(const QKeySequence& key);

// The table as lines "F2  Screenshot", for the help panel.
QString ShortcutList();

// Actions that are not menu items: the key works while it is held down.
inline constexpr char kHoldFastForward[] = "Hold/Fast forward";
inline constexpr char kHoldRewind[] = "Hold/Rewind";
// Not a menu item either: closes the help panel, else leaves full screen.
inline constexpr char kCloseOrLeave[] = "Escape";
