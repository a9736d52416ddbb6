<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>AssemblerWindow</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>KAVRILON2, an emulator of the Videoton TV Computer.
The machine&apos;s ROM files (TVC12_D4.rom, TVC12_D3.rom, TVC12_D7.rom) are looked for in the folder given by --rom-dir or Options / ROM folder…, else in the current folder, else in %1; without them an installed program runs its demo firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every option with its argument form.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start with Options / &quot;Full Z80&quot; on: the whole Z80 instruction set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the machine&apos;s ROM files, for this run (Options / ROM folder… keeps one for every run).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The serial device behind the machine&apos;s RS-232 card (&quot;COM1:&quot;, /dev/ttyS0 unless given): a USB adapter, a pseudo-terminal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEVICE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A media file to open, as the File menu would: a snapshot (.tvs) is restored and a cartridge (.crt) plugged in before the machine starts; a cassette (.cas) is injected at the end of frame 150, once the machine&apos;s BASIC has started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FILE]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (kavrilon2 --help lists the options)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 given twice; it takes one value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--rom-dir %1: not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument %1: one FILE at most (kavrilon2 --help lists the options)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpPanel</name>
    <message>
        <source>Emulation of the Z80, the video, sound, keyboard, tape, floppy and serial hardware
by the KAVRILON2 developers. Contact:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Z80</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROM folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom %1x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 character has no key on the machine and was not typed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 characters have no key on the machine and were not typed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROM folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not hold the machine&apos;s ROM files; the ROM folder stays %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROM set from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As the system&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrinterWindow</name>
    <message>
        <source>Save…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the printout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot print: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RomFolder</name>
    <message>
        <source>Looked in: %1. Choose the folder of the ROM files with Options / ROM folder… or kavrilon2 --rom-dir DIR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No ROM set found (looked in %1): the demo firmware runs. Options / ROM folder… chooses the folder of the machine&apos;s ROM files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Z80Monitor</name>
    <message>
        <source>Load Bin: cannot read %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
