<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>CommandLine</name>
    <message>
        <source>Tessomu, the sound player of KAVRILON2: plays the SAA1099 sound card&apos;s sound that the emulator renders, and ends itself once the emulator&apos;s window is gone. The emulator starts it; started by hand it opens as a window.</source>
        <translation>Tessomu, a KAVRILON2 hanglejátszója: lejátssza az SAA1099 hangkártya emulátor által előállított hangját, és kilép, amint az emulátor ablaka eltűnik. Az emulátor indítja; kézzel indítva ablakként nyílik meg.</translation>
    </message>
    <message>
        <source>This help.</source>
        <translation>Ez a súgó.</translation>
    </message>
    <message>
        <source>Start in the task bar (as the emulator starts it).</source>
        <translation>Indítás a tálcára (ahogy az emulátor indítja).</translation>
    </message>
</context>
</TS>
