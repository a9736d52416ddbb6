/*
 * Holds one constant table of actions, keys and captions, and answers questions about it by
 * walking the rows from the top. Keys stay as text and are parsed on each call, so a change to a
 * row reaches the key lookup, the check for taken keys and the help text together. Nothing here is
 * modified at run time, so calls may come in any order.
 */
#include "ui/shortcuts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The key texts are parsed as portable text, so they need the fixed English names ("PgDown",
// "Alt+Q") whatever the user's language. QT_TRANSLATE_NOOP only marks a caption for translation;
// the lookup in ShortcutList must use the same context, "Shortcuts", to find it.
constexpr ProgramShortcut kShortcuts[] = {
    {"File/Screenshot", "F2", QT_TRANSLATE_NOOP("Shortcuts", "File / Screenshot (a PNG into the pictures folder)")},
    {"File/Quit", "Alt+F4", QT_TRANSLATE_NOOP("Shortcuts", "File / Quit")},
    {"File/Quick save/Current slot", "Alt+Q", QT_TRANSLATE_NOOP("Shortcuts", "File / Quick save into the current slot")},
    {"File/Quick load/Current slot", "Alt+L", QT_TRANSLATE_NOOP("Shortcuts", "File / Quick load from the current slot")},
    {"File/Quick slot/Next", "Alt+PgDown", QT_TRANSLATE_NOOP("Shortcuts", "The next quick-save slot becomes the current one")},
    {"File/Quick slot/Previous", "Alt+PgUp", QT_TRANSLATE_NOOP("Shortcuts", "The previous quick-save slot becomes the current one")},
    {"File/Undo load", "Alt+U", QT_TRANSLATE_NOOP("Shortcuts", "File / Undo load (the machine as before the last quick load)")},
    {"File/Undo save", "Alt+Shift+U", QT_TRANSLATE_NOOP("Shortcuts", "File / Undo save (the slot as before the last quick save)")},
    {"Reset", "F3", QT_TRANSLATE_NOOP("Shortcuts", "Reset")},
    {"Reset2", "Alt+F3", QT_TRANSLATE_NOOP("Shortcuts", "Reset2")},
    {"Speed/Pause", "Pause; F9", QT_TRANSLATE_NOOP("Shortcuts", "Speed / Pause on or off")},
    {"Speed/Fast", "F10", QT_TRANSLATE_NOOP("Shortcuts", "Speed / Fast on or off")},
    {kHoldFastForward, "F12", QT_TRANSLATE_NOOP("Shortcuts", "Fast forward while held")},
    {kHoldRewind, "Alt+R", QT_TRANSLATE_NOOP("Shortcuts", "Rewind while held (the machine runs backwards, silent)")},
    {"View/Full screen", "F11", QT_TRANSLATE_NOOP("Shortcuts", "View / Full screen on or off")},
    {"View/Zoom 1x", "Alt+1", QT_TRANSLATE_NOOP("Shortcuts", "View / Zoom 1x")},
    {"View/Zoom 2x", "Alt+2", QT_TRANSLATE_NOOP("Shortcuts", "View / Zoom 2x")},
    {"View/Zoom 3x", "Alt+3", QT_TRANSLATE_NOOP("Shortcuts", "View / Zoom 3x")},
    {"View/Zoom 4x", "Alt+4", QT_TRANSLATE_NOOP("Shortcuts", "View / Zoom 4x")},
    {"Options/Volume/Louder", "PgUp", QT_TRANSLATE_NOOP("Shortcuts", "Options / Volume / Louder")},
    {"Options/Volume/Softer", "PgDown", QT_TRANSLATE_NOOP("Shortcuts", "Options / Volume / Softer")},
    {"Options/Volume/Mute", "Alt+M", QT_TRANSLATE_NOOP("Shortcuts", "Options / Volume / Mute on or off")},
    {"Help", "Alt+H", QT_TRANSLATE_NOOP("Shortcuts", "Help: the help panel on or off")},
    {kCloseOrLeave, "Esc", QT_TRANSLATE_NOOP("Shortcuts", "Closes the help panel, else leaves full screen")},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const ProgramShortcut> ProgramShortcuts() { return kShortcuts; }

// The name must match exactly, case included. "Speed/Pause" gives two sequences, Pause and F9.
QList<QKeySequence> ShortcutKeys(const QString& action) {
  for (const ProgramShortcut& s : kShortcuts)
    if (action == s.action) return QKeySequence::listFromString(s.keys, QKeySequence::PortableText);
  return {};
}

// Whole sequences are compared, modifiers included: Alt+F4 is taken, plain F4 is not.
bool IsProgramShortcut(const QKeySequence& key) {
  for (const ProgramShortcut& s : kShortcuts)
    if (QKeySequence::listFromString(s.keys, QKeySequence::PortableText).contains(key)) return true;
  return false;
}

// Translates at the time of the call, so the text follows the translator installed then. The keys
// are padded on the right to 14 characters to line the captions up: untranslated, "Pause; F9"
// becomes "Pause or F9", 11 characters, and gets three spaces before the two of the pattern.
QString ShortcutList() {
  QStringList lines;
  for (const ProgramShortcut& s : kShortcuts)
    lines << QString("%1  %2")
                 .arg(QString(s.keys).replace("; ", " " + QCoreApplication::translate("Shortcuts", "or") + " "), -14)
                 .arg(QCoreApplication::translate("Shortcuts", s.caption));
  return lines.join('\n');
}
