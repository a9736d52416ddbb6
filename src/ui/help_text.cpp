/*
 * Builds the documentation from a fixed list of sections, each looked up in the installed
 * translations when the text is asked for. The sections stay in the program as English source
 * text, and that text is itself the key by which Qt finds a translation. HelpDocumentation walks
 * the list from first to last, so the order of the array is the order on the screen. Nothing is
 * kept between calls: each call makes a new string in the language installed at that moment.
 */
#include "ui/help_text.h"

#include <QCoreApplication>

// One entry per part of the documentation, each translated as a whole.
namespace {
// QT_TRANSLATE_NOOP only marks a literal for lupdate and leaves the plain English pointer in the
// array; the lookup itself waits until the text is built. The raw strings keep their line breaks
// and runs of spaces, which make the columns of the menu and key lists, so a line is shown as long
// as it is written here, and the help panel shrinks its font to fit the widest one. A closing
// parenthesis directly followed by a double quote would end a literal early, so the text must not
// contain that pair.
const char* const kSections[] = {
    QT_TRANSLATE_NOOP("HelpText", R"(KAVRILON - Videoton TV Computer emulator

The Videoton TV Computer (TVC) is a Hungarian 8-bit home computer of the
1980s, built around a Z80 processor running at 3.125 MHz, with 32 or 64 KB
of user memory, a separate video memory with three screen modes (2, 4 and
16 colours), a one-channel sound generator and a BASIC interpreter in ROM.

KAVRILON runs the machine's own ROM images and reproduces it closely enough
for its BASIC and machine-code programs to run unchanged: the Z80 with its
T-state timing, the memory paging, the I/O ports, the video modes with their
palettes and border, the keyboard matrix and joystick, the sound and the
cursor interrupt at the end of every frame.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(GETTING STARTED

Put the ROM files in a folder and choose it with Options / ROM folder...
(or start the emulator from it, or keep them in
~/.local/share/kavrilon2/roms): TVC12_D4.rom, TVC12_D3.rom and
TVC12_D7.rom for BASIC 1.2, or TVC22_D6.rom, TVC22_D4.rom and
TVC22_D7.rom for BASIC 2.2 (Options menu), and hbf.rom for the floppy
interface (Options / Floppy). Without them an installed emulator runs
its demo firmware.
The machine starts running as soon as the window opens.
Without the machine's ROM files, scripts/run starts the emulator in
build/demo, where the project's own free demo firmware shows a title
page, a clock and the keys you hold; it is not BASIC.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(MENUS

File      Load and save cassette files (*.cas) and snapshots (*.tvs),
          plug in (Load CRT) and remove (Unload) a ROM cartridge;
          save and load the whole machine's state (*.kvstate); record
          the sound or a video; Recent files opens a file again;
          Screenshot writes the screen as a PNG into the pictures
          folder; Quit ends the program.
Edit      Paste text: types the clipboard's text on the machine's
          keyboard, key by key, with Shift where a character needs it;
          a new line is Return. Characters with no key are skipped and
          counted in one notice in the status bar at the end.
Reset     Resets the machine; memory is kept. Writes 00 into the byte
          at 0B22h first, which the machine's ROM reads after the reset.
Reset2    The same with FF written into that byte.
Options   Screen BW: tells the machine a black-and-white display is attached.
          Screen noise: the slight smear of a real TV picture in the
          2-colour mode.
          Sound: the built-in sound on or off.
          Sound SAA1099: starts the sound player of the SAA1099 card.
          Floppy: the floppy interface on or off (resets the machine).
          Basic 2.2: the BASIC 2.2 ROM set instead of 1.2 (resets the
          machine). Without its ROM files an option says so and stays
          off; the machine resets with the ROM set it had.
Speed     Normal: the speed of the real machine (one frame per 20 ms).
          Fast: as fast as the PC allows. Slow: a quarter of the real
          speed. Pause: the machine waits at the end of a frame, shown
          by "Paused" above the screen. Each item turns its own mark on
          or off and clears the others; with none checked the emulator
          runs at normal speed.
View      The hardware monitor (TVC monitor), the Z80 monitor with its
          disassembler and assembler, the printer, serial, SAA1099 and
          tape windows. They dock beside or below the screen, never over
          it: drag one by its title to dock it elsewhere, tab it with
          another or float it; they come back where you left them.
          Zoom 1x to 4x: the screen at a whole multiple, kept for the
          next start (those that do not fit the screen are greyed).
          Fill, Machine pixel aspect: the picture fills the window, and
          with the machine's wider-than-tall pixels.
          Full screen (F11): the largest multiple that fits; Escape or
          F11 leaves it.
Help      Shows and hides this panel, a tool window like the others;
          OK or Escape closes it.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(THE KEYBOARD

The PC keyboard stands for the machine's keyboard key by key: there is no
character translation, and the PC's Shift, Ctrl and Caps Lock keys are the
machine's own Shift, Ctrl and Lock keys, so the machine sees exactly the
combinations you hold. Letters follow the engravings of your keyboard
layout; every other key counts by its place on the keyboard, as on a US
layout. The keys right of the digits and letters (` - = [ ] ; ' \ , . /
and the key beside the left Shift) are the machine's accented letters and
punctuation, in the places of the Hungarian PC layout.

Machine keys with no PC counterpart:
  ESC        End
  ALT        F5
  [          F6
  ]          F7
  <          F8
  *          numeric pad *
  -          numeric pad -
  DEL        Backspace

The built-in joystick is on the four cursor keys, with Fire on F1;
Insert is the joystick row's bit 0. Numeric pad digits and F2 to F4 are
no keys of the machine (F2 and F3 are the program's, listed at the top).

Options / Keyboard... chooses the key map: the Hungarian positions
above, the US positions (- ; [ ] on the US keys of those characters,
and the accented letters they displaced on numeric pad -, /, F6 and F7),
or a map of your own, with "Press a key" to bind a PC key. The map in
use is listed at the end of this text.
Options / Joystick... chooses what drives the joystick: the first
gamepad (d-pad and left stick, A and B fire), the second, or the
keyboard alone. While a pad drives it, the cursor keys and F1 leave the
joystick alone unless you tick the box that keeps them.
View / Keyboard shows the machine's keyboard: keys light while held,
and a click presses one (a click on SHIFT holds it for the next key).

Keys reach the machine while the screen picture has the keyboard focus;
every menu command that changes the machine gives the focus back to it.
When the screen loses the focus (another window, a menu), every key held
on it goes up in the machine. Alt alone stays with the screen (the
machine's ALT is F5); Alt with the underlined letter opens a menu.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(SYSTEM REQUIREMENTS

Linux with a true-colour (24 or 32 bits per pixel) display. One copy of
the emulator runs at a time.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(KNOWN PROBLEMS

The picture is rebuilt from video memory about 55 times a second and does
not follow the video controller's beam: only the border colour changes
within a frame. Interrupt modes 0 and 2 are not emulated.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(ACKNOWLEDGEMENTS

Thanks to everyone who keeps the Videoton TV Computer alive and documented.
)"),
    QT_TRANSLATE_NOOP("HelpText", R"(VERSION HISTORY

2.0  Rewritten for Linux with Qt: the machine, the windows and the tools.
)"),
};
}  // namespace

// Returns the sections joined into one string. A section with no translation comes back from Qt as
// its English source, so a partly translated program shows a mix of languages. Changing even one
// character of a section changes its lookup key: the old translation no longer matches, and that
// section shows in English until the translation files follow the new text.
QString HelpDocumentation() {
  QString text;
  // The context name must be the same "HelpText" as in the marks above, or the lookup finds
  // nothing. Each source section ends with a newline, so the one added in front of every section
  // but the first makes a blank line between two. A translation has to end with a newline as well,
  // or the next heading follows it with no blank line. The test for an empty text keeps a blank
  // line off the top.
  for (const char* section : kSections)
    text += (text.isEmpty() ? "" : "\n") + QCoreApplication::translate("HelpText", section);
  // The source of the last section ends with a newline too, so text appended to the result begins
  // on a line of its own.
  return text;
}
