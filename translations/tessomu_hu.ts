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
    <message>
        <source>Use the emulator&apos;s private shared maps with this random part in their names.</source>
        <translation>Az emulátor saját osztott memóriaterületeinek használata, a nevükben ezzel a véletlen résszel.</translation>
    </message>
    <message>
        <source>Watch the emulator that started the player through this descriptor.</source>
        <translation>A lejátszót indító emulátor figyelése ezen a leírón keresztül.</translation>
    </message>
    <message>
        <source>--%1 takes letters and digits</source>
        <translation>a --%1 csak betűket és számjegyeket fogad</translation>
    </message>
    <message>
        <source>--%1 takes a descriptor number</source>
        <translation>a --%1 egy fájlleíró számát várja</translation>
    </message>
</context>
</TS>
