#include "ui/shortcuts.h"

#include <QStringList>

namespace {

constexpr ProgramShortcut kShortcuts[] = {
    {"File/Screenshot", "F2", "File / Screenshot (a PNG into the pictures folder)"},
    {"File/Quit", "Alt+F4", "File / Quit"},
    {"File/Quick save/Current slot", "Alt+Q", "File / Quick save into the current slot"},
    {"File/Quick load/Current slot", "Alt+L", "File / Quick load from the current slot"},
    {"File/Quick slot/Next", "Alt+PgDown", "The next quick-save slot becomes the current one"},
    {"File/Quick slot/Previous", "Alt+PgUp", "The previous quick-save slot becomes the current one"},
    {"File/Undo load", "Alt+U", "File / Undo load (the machine as before the last quick load)"},
    {"File/Undo save", "Alt+Shift+U", "File / Undo save (the slot as before the last quick save)"},
    {"Reset", "F3", "Reset"},
    {"Reset2", "Alt+F3", "Reset2"},
    {"Speed/Pause", "Pause; F9", "Speed / Pause on or off"},
    {"Speed/Fast", "F10", "Speed / Fast on or off"},
    {kHoldFastForward, "F12", "Fast forward while held"},
    {kHoldRewind, "Alt+R", "Rewind while held (the machine runs backwards, silent)"},
    {"View/Full screen", "F11", "View / Full screen on or off"},
    {"View/Zoom 1x", "Alt+1", "View / Zoom 1x"},
    {"View/Zoom 2x", "Alt+2", "View / Zoom 2x"},
    {"View/Zoom 3x", "Alt+3", "View / Zoom 3x"},
    {"View/Zoom 4x", "Alt+4", "View / Zoom 4x"},
    {"Options/Volume/Louder", "PgUp", "Options / Volume / Louder"},
    {"Options/Volume/Softer", "PgDown", "Options / Volume / Softer"},
    {"Options/Volume/Mute", "Alt+M", "Options / Volume / Mute on or off"},
    {"Help", "Alt+H", "Help: the help panel on or off"},
    {kCloseOrLeave, "Esc", "Closes the help panel, else leaves full screen"},
};

}  // namespace

std::span<const ProgramShortcut> ProgramShortcuts() { return kShortcuts; }

QList<QKeySequence> ShortcutKeys(const QString& action) {
  for (const ProgramShortcut& s : kShortcuts)
    if (action == s.action) return QKeySequence::listFromString(s.keys, QKeySequence::PortableText);
  return {};
}

bool IsProgramShortcut(const QKeySequence& key) {
  for (const ProgramShortcut& s : kShortcuts)
    if (QKeySequence::listFromString(s.keys, QKeySequence::PortableText).contains(key)) return true;
  return false;
}

QString ShortcutList() {
  QStringList lines;
  for (const ProgramShortcut& s : kShortcuts)
    lines << QString("%1  %2").arg(QString(s.keys).replace("; ", " or "), -14).arg(s.caption);
  return lines.join('\n');
}
