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
        <source>Media files to open, at most one of each kind, as the File menu would: a snapshot (.tvs) is restored, a cartridge (.crt) plugged in, a tape (.wav) put in the deck and a disk (.dsk) in drive A before the machine starts; a cassette (.cas) is injected at the end of frame 150, once the machine&apos;s BASIC has started.</source>
        <translation>Megnyitandó adathordozó-fájlok, mindegyik fajtából legfeljebb egy, ahogy a File menü nyitná meg őket: a pillanatkép (.tvs) visszaáll, a ROM-kártya (.crt) a helyére kerül, a szalag (.wav) a magnóba, a lemez (.dsk) az A meghajtóba kerül a gép indulása előtt; a kazettafájl (.cas) a 150. képkocka végén töltődik be, amikor a gép BASIC-je már elindult.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[FÁJL...]</translation>
    </message>
    <message>
        <source>%1: one FILE of each kind (kavrilon2 --help lists the options)</source>
        <translation>%1: mindegyik fajtából egy FÁJL adható meg (a kavrilon2 --help felsorolja a kapcsolókat)</translation>
    </message>
    <message>
        <source>Serve GDB&apos;s remote protocol on PORT (127.0.0.1 unless HOST is given), as Options / Remote debugging… does; a client that connects stops the machine.</source>
        <translation>A GDB távoli protokolljának kiszolgálása a PORT-on (127.0.0.1, hacsak nincs megadva HOST), ahogy az Options / Remote debugging… teszi; a csatlakozó kliens megállítja a gépet.</translation>
    </message>
    <message>
        <source>[HOST:]PORT</source>
        <translation>[GÉP:]PORT</translation>
    </message>
    <message>
        <source>Serve DeZog&apos;s remote protocol (DZRP) on PORT, for VS Code: the machine runs until the client pauses it or a break hits.</source>
        <translation>A DeZog távoli protokolljának (DZRP) kiszolgálása a PORT-on, a VS Code számára: a gép addig fut, amíg a kliens meg nem állítja, vagy töréspontba nem ütközik.</translation>
    </message>
    <message>
        <source>--gdb and --dzrp: one remote debugger at a time</source>
        <translation>--gdb és --dzrp: egyszerre csak egy távoli hibakereső</translation>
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
    <name>HistoryBar</name>
    <message>
        <source>The machine&apos;s history: drag to go back and forth in it</source>
        <translation>A gép előzményei: húzza, hogy előre-hátra lépjen bennük</translation>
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
    <message>
        <source>Remote debugging…</source>
        <translation>Távoli hibakeresés…</translation>
    </message>
    <message>
        <source>Rewind</source>
        <translation>Visszatekerés</translation>
    </message>
    <message>
        <source>The history reaches no further back</source>
        <translation>Az előzmények nem nyúlnak vissza tovább</translation>
    </message>
    <message>
        <source>Save disk *</source>
        <translation>Lemez mentése *</translation>
    </message>
    <message>
        <source>Save disk</source>
        <translation>Lemez mentése</translation>
    </message>
    <message>
        <source>Save disk as…</source>
        <translation>Lemez mentése másként…</translation>
    </message>
    <message>
        <source>Fast tape loading</source>
        <translation>Gyors szalagbetöltés</translation>
    </message>
    <message>
        <source>Writable disk</source>
        <translation>Írható lemez</translation>
    </message>
    <message>
        <source>Run loaded cassette</source>
        <translation>Betöltött kazetta indítása</translation>
    </message>
    <message>
        <source>History length</source>
        <translation>Előzmények hossza</translation>
    </message>
    <message>
        <source>30 seconds</source>
        <translation>30 másodperc</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 perc</translation>
    </message>
    <message>
        <source>2 minutes</source>
        <translation>2 perc</translation>
    </message>
    <message>
        <source>5 minutes</source>
        <translation>5 perc</translation>
    </message>
    <message>
        <source>Drive A is empty</source>
        <translation>Az A meghajtó üres</translation>
    </message>
    <message>
        <source>Eject disk</source>
        <translation>Lemez kiadása</translation>
    </message>
    <message>
        <source>The tape deck is empty</source>
        <translation>A magnó üres</translation>
    </message>
    <message>
        <source>Eject tape</source>
        <translation>Kazetta kiadása</translation>
    </message>
    <message>
        <source>Run text…</source>
        <translation>Indító szöveg…</translation>
    </message>
</context>
<context>
    <name>MediaControl</name>
    <message>
        <source>Disk images (*.dsk)</source>
        <translation>Lemezképek (*.dsk)</translation>
    </message>
    <message>
        <source>Save disk as</source>
        <translation>Lemez mentése másként</translation>
    </message>
    <message>
        <source>Drive A&apos;s disk has writes that are not saved in %1. Save them first?</source>
        <translation>Az A meghajtó lemezén olyan írások vannak, amelyek még nincsenek elmentve ide: %1. Mentsük el őket előbb?</translation>
    </message>
    <message>
        <source>Unsaved disk</source>
        <translation>Mentetlen lemez</translation>
    </message>
    <message>
        <source>Fast tape loading</source>
        <translation>Gyors szalagbetöltés</translation>
    </message>
    <message>
        <source>Disk A: unsaved writes</source>
        <translation>A lemez: mentetlen írások</translation>
    </message>
    <message>
        <source>Run text</source>
        <translation>Indító szöveg</translation>
    </message>
    <message>
        <source>Typed after a cassette is loaded (every line ends with Return):</source>
        <translation>Egy kazetta betöltése után begépelve (minden sor végén Return):</translation>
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
    <name>QuickSlotMenus</name>
    <message>
        <source>Slot %1: empty</source>
        <translation>%1. hely: üres</translation>
    </message>
    <message>
        <source>Slot %1: %2</source>
        <translation>%1. hely: %2</translation>
    </message>
    <message>
        <source>Current slot (%1)</source>
        <translation>Aktuális hely (%1)</translation>
    </message>
    <message>
        <source>Saved into slot %1</source>
        <translation>Mentve a(z) %1. helyre</translation>
    </message>
    <message>
        <source>Slot %1 is empty</source>
        <translation>A(z) %1. hely üres</translation>
    </message>
    <message>
        <source>Loaded slot %1</source>
        <translation>Betöltve a(z) %1. helyről</translation>
    </message>
    <message>
        <source>The machine is back as before the load</source>
        <translation>A gép ismét a betöltés előtti állapotában van</translation>
    </message>
    <message>
        <source>Slot %1 is back as before the save</source>
        <translation>A(z) %1. hely ismét a mentés előtti állapotában van</translation>
    </message>
</context>
<context>
    <name>RemoteControl</name>
    <message>
        <source>%1 client %2</source>
        <translation>%1 kliens %2</translation>
    </message>
    <message>
        <source>%1 server %2</source>
        <translation>%1 kiszolgáló %2</translation>
    </message>
</context>
<context>
    <name>RemoteDialog</name>
    <message>
        <source>Remote debugging</source>
        <translation>Távoli hibakeresés</translation>
    </message>
    <message>
        <source>DZRP (DeZog)</source>
        <translation>DZRP (DeZog)</translation>
    </message>
    <message>
        <source>[HOST:]PORT; 127.0.0.1 unless a HOST is given</source>
        <translation>[GÉP:]PORT; 127.0.0.1, hacsak nincs megadva GÉP</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Indítás</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Leállítás</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Cím</translation>
    </message>
    <message>
        <source>Not serving</source>
        <translation>Nem szolgál ki</translation>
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
