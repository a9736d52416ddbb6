#include "ui/shortcuts.h"

#include <QStringList>

namespace {

constexpr ProgramShortcut kShortcuts[] = {
    {"File/Screenshot", "F2", "Screenshot (PNG into the pictures folder)"},
    {"File/Quit", "Alt+F4", "Quit"},
    {"Reset", "F3", "Reset"},
    {"Reset2", "Alt+F3", "Reset2"},
    {"Speed/Pause", "Pause; F9", "Pause on or off"},
    {"Speed/Fast", "F10", "Fast on or off"},
    {kHoldFastForward, "F12", "Fast forward while held"},
    {"View/Full screen", "F11", "Full screen on or off (Escape leaves it)"},
    {"View/Zoom 1x", "Alt+1", "Zoom 1x"},
    {"View/Zoom 2x", "Alt+2", "Zoom 2x"},
    {"View/Zoom 3x", "Alt+3", "Zoom 3x"},
    {"View/Zoom 4x", "Alt+4", "Zoom 4x"},
    {"Options/Volume/Louder", "PgUp", "Volume up"},
    {"Options/Volume/Softer", "PgDown", "Volume down"},
    {"Options/Volume/Mute", "Alt+M", "Mute on or off"},
    {"Help", "Alt+H", "Help panel on or off (Escape closes it)"},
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
