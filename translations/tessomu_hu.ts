<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>CommandLine</name>
    <message>
        <source>Tessomu, the sound player of KAVRILON2: plays the SAA1099 sound card&apos;s sound that the emulator renders, and ends itself once the emulator&apos;s window is gone. The emulator starts it; started by hand it opens as a window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start in the task bar (as the emulator starts it).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
