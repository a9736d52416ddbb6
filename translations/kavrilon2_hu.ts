<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>AssemblerWindow</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 nem írható: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 nem olvasható: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>KAVRILON2, an emulator of the Videoton TV Computer.
The machine&apos;s ROM files (TVC12_D4.rom, TVC12_D3.rom, TVC12_D7.rom) are looked for in the folder given by --rom-dir or Options / ROM folder…, else in the current folder, else in %1; without them an installed program runs its demo firmware.</source>
        <translation>KAVRILON2, a Videoton TV Computer emulátora.
A gép ROM-fájljait (TVC12_D4.rom, TVC12_D3.rom, TVC12_D7.rom) a --rom-dir vagy az Options / ROM-mappa… által megadott mappában keresi, ha ott nincsenek, az aktuális mappában, végül itt: %1; nélkülük a telepített program a bemutató firmware-t futtatja.</translation>
    </message>
    <message>
        <source>Every option with its argument form.</source>
        <translation>Minden kapcsoló a paramétere alakjával.</translation>
    </message>
    <message>
        <source>Start with Options / &quot;Full Z80&quot; on: the whole Z80 instruction set.</source>
        <translation>Indítás bekapcsolt Options / „Teljes Z80” beállítással: a Z80 teljes utasításkészlete.</translation>
    </message>
    <message>
        <source>The folder of the machine&apos;s ROM files, for this run (Options / ROM folder… keeps one for every run).</source>
        <translation>A gép ROM-fájljainak mappája erre a futásra (az Options / ROM-mappa… minden futásra megőriz egyet).</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>MAPPA</translation>
    </message>
    <message>
        <source>The serial device behind the machine&apos;s RS-232 card (&quot;COM1:&quot;, /dev/ttyS0 unless given): a USB adapter, a pseudo-terminal.</source>
        <translation>A gép RS-232 kártyája mögötti soros eszköz (&quot;COM1:&quot;, ha nincs megadva, /dev/ttyS0): USB-átalakító, pszeudoterminál.</translation>
    </message>
    <message>
        <source>DEVICE</source>
        <translation>ESZKÖZ</translation>
    </message>
    <message>
        <source>A media file to open, as the File menu would: a snapshot (.tvs) is restored and a cartridge (.crt) plugged in before the machine starts; a cassette (.cas) is injected at the end of frame 150, once the machine&apos;s BASIC has started.</source>
        <translation>Megnyitandó adathordozó-fájl, ahogy a File menü nyitná meg: a pillanatkép (.tvs) visszaáll és a ROM-kártya (.crt) a gép indulása előtt a helyére kerül; a kazettafájl (.cas) a 150. képkocka végén töltődik be, amikor a gép BASIC-je már elindult.</translation>
    </message>
    <message>
        <source>[FILE]</source>
        <translation>[FÁJL]</translation>
    </message>
    <message>
        <source>%1 (kavrilon2 --help lists the options)</source>
        <translation>%1 (a kavrilon2 --help felsorolja a kapcsolókat)</translation>
    </message>
    <message>
        <source>--%1 given twice; it takes one value</source>
        <translation>a --%1 kétszer szerepel; csak egy értéket fogad</translation>
    </message>
    <message>
        <source>--rom-dir %1: not a folder</source>
        <translation>--rom-dir %1: nem mappa</translation>
    </message>
    <message>
        <source>unexpected argument %1: one FILE at most (kavrilon2 --help lists the options)</source>
        <translation>váratlan paraméter: %1; legfeljebb egy FÁJL adható meg (a kavrilon2 --help felsorolja a kapcsolókat)</translation>
    </message>
</context>
<context>
    <name>HelpPanel</name>
    <message>
        <source>Emulation of the Z80, the video, sound, keyboard, tape, floppy and serial hardware
by the KAVRILON2 developers. Contact:</source>
        <translation>A Z80, a kép, a hang, a billentyűzet, a magnó, a floppy és a soros hardver emulációja:
a KAVRILON2 fejlesztői. Kapcsolat:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Paused</source>
        <translation>Szünet</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>S&amp;zerkesztés</translation>
    </message>
    <message>
        <source>Paste text</source>
        <translation>Szöveg beillesztése</translation>
    </message>
    <message>
        <source>Full Z80</source>
        <translation>Teljes Z80</translation>
    </message>
    <message>
        <source>ROM folder…</source>
        <translation>ROM-mappa…</translation>
    </message>
    <message>
        <source>Zoom %1x</source>
        <translation>Nagyítás %1x</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Teljes képernyő</translation>
    </message>
    <message>
        <source>1 character has no key on the machine and was not typed.</source>
        <translation>1 karakternek nincs billentyűje a gépen, ezért nem lett begépelve.</translation>
    </message>
    <message>
        <source>%1 characters have no key on the machine and were not typed.</source>
        <translation>%1 karakternek nincs billentyűje a gépen, ezért nem lettek begépelve.</translation>
    </message>
    <message>
        <source>ROM folder</source>
        <translation>ROM-mappa</translation>
    </message>
    <message>
        <source>%1 does not hold the machine&apos;s ROM files; the ROM folder stays %2.</source>
        <translation>A(z) %1 mappában nincsenek meg a gép ROM-fájljai; a ROM-mappa marad: %2.</translation>
    </message>
    <message>
        <source>ROM set from %1</source>
        <translation>ROM-készlet innen: %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Nyelv</translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation>A nyelv a következő indításkor változik.</translation>
    </message>
    <message>
        <source>As the system&apos;s</source>
        <translation>A rendszerével azonos</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Legutóbbi fájlok</translation>
    </message>
</context>
<context>
    <name>PrinterWindow</name>
    <message>
        <source>Save…</source>
        <translation>Mentés…</translation>
    </message>
    <message>
        <source>Save the printout</source>
        <translation>A nyomat mentése</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Szövegfájlok (*.txt);;Minden fájl (*)</translation>
    </message>
    <message>
        <source>Cannot print: %1</source>
        <translation>Nem nyomtatható: %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 nem írható: %2</translation>
    </message>
</context>
<context>
    <name>RomFolder</name>
    <message>
        <source>Looked in: %1. Choose the folder of the ROM files with Options / ROM folder… or kavrilon2 --rom-dir DIR.</source>
        <translation>Keresve itt: %1. A ROM-fájlok mappáját az Options / ROM-mappa… menüponttal vagy a kavrilon2 --rom-dir MAPPA paranccsal választhatja ki.</translation>
    </message>
    <message>
        <source>No ROM set found (looked in %1): the demo firmware runs. Options / ROM folder… chooses the folder of the machine&apos;s ROM files.</source>
        <translation>Nincs ROM-készlet (keresve itt: %1): a bemutató firmware fut. A gép ROM-fájljainak mappáját az Options / ROM-mappa… menüponttal választhatja ki.</translation>
    </message>
</context>
<context>
    <name>Z80Monitor</name>
    <message>
        <source>Load Bin: cannot read %1</source>
        <translation>Load Bin: %1 nem olvasható</translation>
    </message>
</context>
</TS>
