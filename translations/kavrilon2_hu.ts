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
    <message>
        <source>Pass 2 at (characters left)</source>
        <translation>2. menet itt (hátralévő karakterek)</translation>
    </message>
    <message>
        <source>End address (decimal)</source>
        <translation>Végcím (decimális)</translation>
    </message>
</context>
<context>
    <name>BreakpointsWindow</name>
    <message>
        <source>On</source>
        <translation>Be</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Fajta</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Hol</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Feltétel</translation>
    </message>
    <message>
        <source>Hits</source>
        <translation>Találatok</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Teendő</translation>
    </message>
    <message>
        <source>execute</source>
        <translation>végrehajtás</translation>
    </message>
    <message>
        <source>read</source>
        <translation>olvasás</translation>
    </message>
    <message>
        <source>write</source>
        <translation>írás</translation>
    </message>
    <message>
        <source>rw</source>
        <translation>olvasás/írás</translation>
    </message>
    <message>
        <source>in</source>
        <translation>be</translation>
    </message>
    <message>
        <source>out</source>
        <translation>ki</translation>
    </message>
    <message>
        <source>io</source>
        <translation>be/ki</translation>
    </message>
    <message>
        <source>interrupt</source>
        <translation>megszakítás</translation>
    </message>
    <message>
        <source>nmi</source>
        <translation>NMI</translation>
    </message>
    <message>
        <source>Breakpoints</source>
        <translation>Töréspontok</translation>
    </message>
    <message>
        <source>Image offset</source>
        <translation>Memóriakép-eltolás</translation>
    </message>
    <message>
        <source>a memory watch on the memory image, wherever the paging shows it</source>
        <translation>memóriafigyelés a memóriaképen, bárhol mutatja is a lapozás</translation>
    </message>
    <message>
        <source>8000h, LOOP, 9000h-90FFh, port 5Ah</source>
        <translation>8000h, CIKLUS, 9000h-90FFh, port 5Ah</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Megállás</translation>
    </message>
    <message>
        <source>Log and go on</source>
        <translation>Naplózás és tovább</translation>
    </message>
    <message>
        <source>Stop at hit</source>
        <translation>Megállás ennyiedik találatnál</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hozzáadás</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Módosítás</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Törlés</translation>
    </message>
    <message>
        <source>Reset hits</source>
        <translation>Találatok nullázása</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Szimbólumok</translation>
    </message>
    <message>
        <source>a pasmo, z80asm or label file</source>
        <translation>pasmo-, z80asm- vagy címkefájl</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Tallózás…</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Betöltés</translation>
    </message>
    <message>
        <source>Symbol file</source>
        <translation>Szimbólumfájl</translation>
    </message>
    <message>
        <source>Trace to</source>
        <translation>Nyomkövetés ide</translation>
    </message>
    <message>
        <source>everywhere, or 8000h-80FFh</source>
        <translation>mindenhol, vagy 8000h-80FFh</translation>
    </message>
    <message>
        <source>Trace</source>
        <translation>Nyomkövetés</translation>
    </message>
    <message>
        <source>breakpoint %1 added</source>
        <translation>%1. töréspont hozzáadva</translation>
    </message>
    <message>
        <source>choose a breakpoint in the list first</source>
        <translation>előbb válasszon egy töréspontot a listából</translation>
    </message>
    <message>
        <source>breakpoint %1 changed</source>
        <translation>%1. töréspont módosítva</translation>
    </message>
    <message>
        <source>cannot read the symbols of %1: %2</source>
        <translation>%1 szimbólumai nem olvashatók: %2</translation>
    </message>
    <message>
        <source>%1 symbols from %2</source>
        <translation>%1 szimbólum innen: %2</translation>
    </message>
    <message>
        <source>tracing</source>
        <translation>nyomkövetés folyik</translation>
    </message>
    <message>
        <source>%1 bytes of trace written to %2</source>
        <translation>%1 bájt nyomkövetés kiírva ide: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 nem írható: %2</translation>
    </message>
    <message>
        <source>(image)</source>
        <translation>(memóriakép)</translation>
    </message>
    <message>
        <source>log</source>
        <translation>napló</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>megállás</translation>
    </message>
    <message>
        <source>not restored: %1</source>
        <translation>nem állt helyre: %1</translation>
    </message>
    <message>
        <source>Trace file</source>
        <translation>Nyomkövetési fájl</translation>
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
    <name>FilePanel</name>
    <message>
        <source>Load cassette file</source>
        <translation>Kazettafájl betöltése</translation>
    </message>
    <message>
        <source>Loaded %1</source>
        <translation>Betöltve: %1</translation>
    </message>
    <message>
        <source>Save cassette file</source>
        <translation>Kazettafájl mentése</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Mentve: %1</translation>
    </message>
    <message>
        <source>Load snapshot</source>
        <translation>Pillanatkép betöltése</translation>
    </message>
    <message>
        <source>Save snapshot</source>
        <translation>Pillanatkép mentése</translation>
    </message>
    <message>
        <source>Load cartridge</source>
        <translation>ROM-kazetta betöltése</translation>
    </message>
    <message>
        <source>Plugged in %1</source>
        <translation>Csatlakoztatva: %1</translation>
    </message>
    <message>
        <source>Load state</source>
        <translation>Állapot betöltése</translation>
    </message>
    <message>
        <source>Save state</source>
        <translation>Állapot mentése</translation>
    </message>
    <message>
        <source>BASIC word at 1720h</source>
        <translation>BASIC-szó 1720h-n</translation>
    </message>
    <message>
        <source>start</source>
        <translation>eleje</translation>
    </message>
    <message>
        <source>end</source>
        <translation>vége</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Tallózás…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Minden fájl</translation>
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
    <message>
        <source>KEYS OF THE PROGRAM (none is a key of the machine)</source>
        <translation>A PROGRAM BILLENTYŰI (egyik sem a gép billentyűje)</translation>
    </message>
    <message>
        <source>THE ACTIVE KEY MAP</source>
        <translation>A HASZNÁLT BILLENTYŰKIOSZTÁS</translation>
    </message>
</context>
<context>
    <name>HelpText</name>
    <message>
        <source>KAVRILON - Videoton TV Computer emulator

The Videoton TV Computer (TVC) is a Hungarian 8-bit home computer of the
1980s, built around a Z80 processor running at 3.125 MHz, with 32 or 64 KB
of user memory, a separate video memory with three screen modes (2, 4 and
16 colours), a one-channel sound generator and a BASIC interpreter in ROM.

KAVRILON runs the machine&apos;s own ROM images and reproduces it closely enough
for its BASIC and machine-code programs to run unchanged: the Z80 with its
T-state timing, the memory paging, the I/O ports, the video modes with their
palettes and border, the keyboard matrix and joystick, the sound and the
cursor interrupt at the end of every frame.
</source>
        <translation>KAVRILON - Videoton TV Computer emulator

A Videoton TV Computer (TVC) az 1980-as évek magyar 8 bites
otthoni számítógépe: 3,125 MHz-es Z80 processzor, 32 vagy 64 KB
felhasználói memória, külön videomemória három képernyőmóddal
(2, 4 és 16 szín), egycsatornás hanggenerátor és ROM-ban tárolt
BASIC-értelmező.

A KAVRILON a gép saját ROM-képeit futtatja, és annyira hűen
utánozza, hogy BASIC- és gépi kódú programjai változtatás nélkül
futnak: a Z80-at T-ütemre pontos időzítéssel, a memórialapozást,
az I/O portokat, a képernyőmódokat palettáikkal és keretükkel, a
billentyűzetmátrixot és a botkormányt, a hangot és a minden képkocka
végén érkező kurzormegszakítást.
</translation>
    </message>
    <message>
        <source>GETTING STARTED

Put the ROM files in a folder and choose it with Options / ROM folder...
(or start the emulator from it, or keep them in
~/.local/share/kavrilon2/roms): TVC12_D4.rom, TVC12_D3.rom and
TVC12_D7.rom for BASIC 1.2, or TVC22_D6.rom, TVC22_D4.rom and
TVC22_D7.rom for BASIC 2.2 (Options menu), and hbf.rom for the floppy
interface (Options / Floppy). Without them an installed emulator runs
its demo firmware.
The machine starts running as soon as the window opens.
Without the machine&apos;s ROM files, scripts/run starts the emulator in
build/demo, where the project&apos;s own free demo firmware shows a title
page, a clock and the keys you hold; it is not BASIC.
</source>
        <translation>ELSŐ LÉPÉSEK

Tegye a ROM-fájlokat egy mappába, és válassza ki az Options /
ROM-mappa... menüponttal (vagy indítsa az emulátort abból a mappából,
vagy tartsa őket a ~/.local/share/kavrilon2/roms mappában):
TVC12_D4.rom, TVC12_D3.rom és TVC12_D7.rom a BASIC 1.2-höz, vagy
TVC22_D6.rom, TVC22_D4.rom és TVC22_D7.rom a BASIC 2.2-höz (Options
menü), és hbf.rom a floppyillesztőhöz (Options / Floppy). Nélkülük a
telepített emulátor a bemutató firmware-t futtatja.
A gép az ablak megnyílásakor azonnal elindul.
A gép ROM-fájljai nélkül a scripts/run a build/demo mappában indítja
az emulátort, ahol a projekt saját, szabad bemutató firmware-e
címlapot, órát és a lenyomva tartott billentyűket mutatja; ez nem
BASIC.
</translation>
    </message>
    <message>
        <source>MENUS

File      Load and save cassette files (*.cas) and snapshots (*.tvs),
          plug in (Load CRT) and remove (Unload) a ROM cartridge;
          save and load the whole machine&apos;s state (*.kvstate); record
          the sound or a video; Recent files opens a file again;
          Screenshot writes the screen as a PNG into the pictures
          folder; Quit ends the program.
Edit      Paste text: types the clipboard&apos;s text on the machine&apos;s
          keyboard, key by key, with Shift where a character needs it;
          a new line is Return. Characters with no key are skipped and
          counted in one notice in the status bar at the end.
Reset     Resets the machine; memory is kept. Writes 00 into the byte
          at 0B22h first, which the machine&apos;s ROM reads after the reset.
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
          by &quot;Paused&quot; above the screen. Each item turns its own mark on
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
          with the machine&apos;s wider-than-tall pixels.
          Full screen (F11): the largest multiple that fits; Escape or
          F11 leaves it.
Help      Shows and hides this panel, a tool window like the others;
          OK or Escape closes it.
</source>
        <translation>MENÜK

File      Kazettafájlok (*.cas) és pillanatképek (*.tvs) betöltése és
          mentése, ROM-kazetta csatlakoztatása (Load CRT) és eltávolítása
          (Unload); az egész gép állapotának mentése és betöltése
          (*.kvstate); a hang vagy videó felvétele; a Legutóbbi fájlok
          újra megnyit egy fájlt; a Képernyőkép PNG-ként a képek
          mappájába írja a képernyőt; a Kilépés befejezi a programot.
Szerkesztés
          Szöveg beillesztése: a vágólap szövegét begépeli a gép
          billentyűzetén, billentyűről billentyűre, Shifttel, ahol egy
          karakternek az kell; az új sor Return. A billentyű nélküli
          karakterek kimaradnak; a végén az állapotsor egy értesítése
          megmondja, hány.
Reset     Újraindítja a gépet; a memória megmarad. Előbb 00-t ír a
          0B22h bájtba, amelyet a gép ROM-ja az újraindítás után olvas.
Reset2    Ugyanez, FF-et írva abba a bájtba.
Options   Screen BW: közli a géppel, hogy fekete-fehér kijelző van rajta.
          Screen noise: a valódi tévékép enyhe elmosódása a kétszínű
          módban.
          Sound: a beépített hang be vagy ki.
          Sound SAA1099: elindítja az SAA1099 kártya hanglejátszóját.
          Floppy: a floppyillesztő be vagy ki (újraindítja a gépet).
          Basic 2.2: a BASIC 2.2 ROM-készlete az 1.2 helyett
          (újraindítja a gépet). Ha a ROM-fájljai hiányoznak, a beállítás
          ezt jelzi és kikapcsolva marad; a gép a korábbi ROM-készlettel
          indul újra.
Speed     Normal: a valódi gép sebessége (20 ms-onként egy képkocka).
          Fast: amilyen gyorsan a PC engedi. Slow: a valódi sebesség
          negyede. Pause: a gép egy képkocka végén vár, ezt a képernyő
          fölötti &quot;Szünet&quot; jelzi. Minden menüpont a saját jelét
          kapcsolja be vagy ki, és törli a többiét; ha egyik sincs
          bejelölve, az emulátor normál sebességgel fut.
View      A hardvermonitor (TVC monitor), a Z80 monitor a
          disassemblerével és assemblerével, a nyomtató, a soros, az
          SAA1099 és a szalag ablaka. Ezek a képernyő mellé vagy alá
          dokkolnak, sosem fölé: húzza az egyiket a címsoránál fogva
          máshová, tegye fülként egy másik mellé, vagy hagyja lebegni;
          ott jelennek meg újra, ahol hagyta őket.
          Nagyítás 1x-4x: a képernyő egész számú többszöröse, a
          következő indításra is megmarad (ami nem fér el a
          képernyőn, szürke).
          Kitöltés, A gép képpontaránya: a kép kitölti az ablakot, a
          gép szélesebb mint magas képpontjaival.
          Teljes képernyő (F11): a legnagyobb elférő többszörös; az
          Escape vagy az F11 kilép belőle.
Help      Megjeleníti és elrejti ezt a panelt, amely a többihez hasonló
          eszközablak; az OK vagy az Escape bezárja.
</translation>
    </message>
    <message>
        <source>THE KEYBOARD

The PC keyboard stands for the machine&apos;s keyboard key by key: there is no
character translation, and the PC&apos;s Shift, Ctrl and Caps Lock keys are the
machine&apos;s own Shift, Ctrl and Lock keys, so the machine sees exactly the
combinations you hold. Letters follow the engravings of your keyboard
layout; every other key counts by its place on the keyboard, as on a US
layout. The keys right of the digits and letters (` - = [ ] ; &apos; \ , . /
and the key beside the left Shift) are the machine&apos;s accented letters and
punctuation, in the places of the Hungarian PC layout.

Machine keys with no PC counterpart:
  ESC        End
  ALT        F5
  [          F6
  ]          F7
  &lt;          F8
  *          numeric pad *
  -          numeric pad -
  DEL        Backspace

The built-in joystick is on the four cursor keys, with Fire on F1;
Insert is the joystick row&apos;s bit 0. Numeric pad digits and F2 to F4 are
no keys of the machine (F2 and F3 are the program&apos;s, listed at the top).

Options / Keyboard... chooses the key map: the Hungarian positions
above, the US positions (- ; [ ] on the US keys of those characters,
and the accented letters they displaced on numeric pad -, /, F6 and F7),
or a map of your own, with &quot;Press a key&quot; to bind a PC key. The map in
use is listed at the end of this text.
Options / Joystick... chooses what drives the joystick: the first
gamepad (d-pad and left stick, A and B fire), the second, or the
keyboard alone. While a pad drives it, the cursor keys and F1 leave the
joystick alone unless you tick the box that keeps them.
View / Keyboard shows the machine&apos;s keyboard: keys light while held,
and a click presses one (a click on SHIFT holds it for the next key).

Keys reach the machine while the screen picture has the keyboard focus;
every menu command that changes the machine gives the focus back to it.
When the screen loses the focus (another window, a menu), every key held
on it goes up in the machine. Alt alone stays with the screen (the
machine&apos;s ALT is F5); Alt with the underlined letter opens a menu.
</source>
        <translation>A BILLENTYŰZET

A PC billentyűzete billentyűről billentyűre a gép billentyűzetét
helyettesíti: nincs karakterfordítás, és a PC Shift, Ctrl és Caps Lock
billentyűje a gép saját Shift, Ctrl és Lock billentyűje, így a gép
pontosan azokat a kombinációkat látja, amelyeket lenyom. A betűk a
billentyűzetkiosztás feliratait követik; minden más billentyű a
helye szerint számít, mint egy amerikai kiosztáson. A számjegyektől
és betűktől jobbra eső billentyűk (` - = [ ] ; &apos; \ , . / és a bal
Shift melletti billentyű) a gép ékezetes betűi és írásjelei, a magyar
PC-kiosztás helyein.

A gép PC-megfelelő nélküli billentyűi:
  ESC        End
  ALT        F5
  [          F6
  ]          F7
  &lt;          F8
  *          numerikus *
  -          numerikus -
  DEL        Backspace

A beépített botkormány a négy kurzorbillentyűn van, a tűz az F1-en;
az Insert a botkormánysor 0. bitje. A numerikus számjegyek és az
F2-F4 nem a gép billentyűi (az F2 és az F3 a programé, lásd fent).

Az Options / Billentyűzet... a billentyűkiosztást választja: a fenti
magyar helyek, az amerikai helyek (a - ; [ ] az amerikai
billentyűzet ezen karaktereinek helyén, és az általuk kiszorított
ékezetes betűk a numerikus -, / billentyűn, az F6-on és az F7-en),
vagy egy saját kiosztás, amelyben a &quot;Nyomjon le egy billentyűt&quot; köt
hozzá egy PC-billentyűt. A használt kiosztás a szöveg végén látható.
Az Options / Botkormány... azt választja, mi mozgatja a botkormányt:
az első játékvezérlő (d-pad és bal kar, A és B a tűz), a második,
vagy csak a billentyűzet. Amíg egy vezérlő mozgatja, a
kurzorbillentyűk és az F1 nem hatnak a botkormányra, hacsak be nem
jelöli az ezeket megtartó négyzetet.
A View / Billentyűzet megmutatja a gép billentyűzetét: a lenyomott
billentyűk világítanak, és egy kattintás lenyom egyet (a SHIFT-re
kattintva az a következő billentyűig lenyomva marad).

A billentyűk akkor jutnak el a géphez, ha a képernyőképé a
billentyűzetfókusz; minden menüparancs, amely a gépet változtatja,
visszaadja neki a fókuszt. Ha a képernyő elveszti a fókuszt (másik
ablak, egy menü), minden rajta lenyomva tartott billentyű felenged a
gépen. Az Alt önmagában a képernyőé marad (a gép ALT-ja az F5);
az Alt és az aláhúzott betű egy menüt nyit meg.
</translation>
    </message>
    <message>
        <source>SYSTEM REQUIREMENTS

Linux with a true-colour (24 or 32 bits per pixel) display. One copy of
the emulator runs at a time.
</source>
        <translation>RENDSZERKÖVETELMÉNYEK

Linux valódi színes (24 vagy 32 bit/képpont) kijelzővel. Az emulátor
egyszerre egy példányban fut.
</translation>
    </message>
    <message>
        <source>KNOWN PROBLEMS

The picture is rebuilt from video memory about 55 times a second and does
not follow the video controller&apos;s beam: only the border colour changes
within a frame. Interrupt modes 0 and 2 are not emulated.
</source>
        <translation>ISMERT HIBÁK

A kép másodpercenként mintegy 55-ször épül újra a videomemóriából, és
nem követi a videovezérlő sugarát: egy képkockán belül csak a keret
színe változik. A 0-s és a 2-es megszakítási mód nincs emulálva.
</translation>
    </message>
    <message>
        <source>ACKNOWLEDGEMENTS

Thanks to everyone who keeps the Videoton TV Computer alive and documented.
</source>
        <translation>KÖSZÖNETNYILVÁNÍTÁS

Köszönet mindenkinek, aki életben tartja és dokumentálja a Videoton TV
Computert.
</translation>
    </message>
    <message>
        <source>VERSION HISTORY

2.0  Rewritten for Linux with Qt: the machine, the windows and the tools.
</source>
        <translation>VÁLTOZÁSOK

2.0  Linuxra, Qt-vel újraírva: a gép, az ablakok és az eszközök.
</translation>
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
    <name>Input</name>
    <message>
        <source>Hungarian positions</source>
        <translation>Magyar helyek</translation>
    </message>
    <message>
        <source>US positions</source>
        <translation>Amerikai helyek</translation>
    </message>
    <message>
        <source>My map</source>
        <translation>Saját kiosztás</translation>
    </message>
    <message>
        <source>Key map: %1</source>
        <translation>Billentyűkiosztás: %1</translation>
    </message>
    <message>
        <source>machine key</source>
        <translation>gép billentyűje</translation>
    </message>
    <message>
        <source>PC keys</source>
        <translation>PC-billentyűk</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(nincs)</translation>
    </message>
</context>
<context>
    <name>JoystickDialog</name>
    <message>
        <source>up</source>
        <translation>fel</translation>
    </message>
    <message>
        <source>down</source>
        <translation>le</translation>
    </message>
    <message>
        <source>left</source>
        <translation>balra</translation>
    </message>
    <message>
        <source>right</source>
        <translation>jobbra</translation>
    </message>
    <message>
        <source>fire</source>
        <translation>tűz</translation>
    </message>
    <message>
        <source>Joystick</source>
        <translation>Botkormány</translation>
    </message>
    <message>
        <source>First gamepad</source>
        <translation>Első játékvezérlő</translation>
    </message>
    <message>
        <source>Second gamepad</source>
        <translation>Második játékvezérlő</translation>
    </message>
    <message>
        <source>Keyboard only (cursor keys, F1 fire)</source>
        <translation>Csak billentyűzet (kurzorbillentyűk, F1 tűz)</translation>
    </message>
    <message>
        <source>Cursor keys and F1 move the joystick also while a gamepad drives it</source>
        <translation>A kurzorbillentyűk és az F1 akkor is mozgatják a botkormányt, amikor játékvezérlő irányítja</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Vonal</translation>
    </message>
    <message>
        <source>Gamepad controls</source>
        <translation>A játékvezérlő kezelői</translation>
    </message>
    <message>
        <source>Press a button</source>
        <translation>Nyomjon meg egy gombot</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Törlés</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Alapértelmezés</translation>
    </message>
    <message>
        <source>Choose a line first.</source>
        <translation>Előbb válasszon egy vonalat.</translation>
    </message>
    <message>
        <source>Press a button or move a stick on the pad...</source>
        <translation>Nyomjon meg egy gombot vagy mozdítson meg egy kart a vezérlőn...</translation>
    </message>
    <message>
        <source>No gamepad connected.</source>
        <translation>Nincs csatlakoztatott játékvezérlő.</translation>
    </message>
    <message>
        <source>Connected: %1</source>
        <translation>Csatlakoztatva: %1</translation>
    </message>
    <message>
        <source>%1 now moves %2.</source>
        <translation>%1 mostantól ezt mozgatja: %2.</translation>
    </message>
</context>
<context>
    <name>KeyboardDialog</name>
    <message>
        <source>Keyboard</source>
        <translation>Billentyűzet</translation>
    </message>
    <message>
        <source>Machine key</source>
        <translation>A gép billentyűje</translation>
    </message>
    <message>
        <source>Row, bit</source>
        <translation>Sor, bit</translation>
    </message>
    <message>
        <source>PC keys</source>
        <translation>PC-billentyűk</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Nyomjon le egy billentyűt</translation>
    </message>
    <message>
        <source>Unbind</source>
        <translation>Kötés törlése</translation>
    </message>
    <message>
        <source>Choose a machine key in the list first.</source>
        <translation>Előbb válasszon a listából egy billentyűt a gépen.</translation>
    </message>
    <message>
        <source>Press the PC key for %1...</source>
        <translation>Nyomja le a PC billentyűt ehhez: %1...</translation>
    </message>
    <message>
        <source>Map file:</source>
        <translation>Kiosztásfájl:</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Betöltés</translation>
    </message>
    <message>
        <source>Save and use</source>
        <translation>Mentés és használat</translation>
    </message>
    <message>
        <source>Edit the map, then &quot;%1&quot;.</source>
        <translation>Szerkessze a kiosztást, majd: „%1”.</translation>
    </message>
    <message>
        <source>Using %1.</source>
        <translation>Használatban: %1.</translation>
    </message>
    <message>
        <source>That key has no code the machine can use.</source>
        <translation>Ennek a billentyűnek nincs a gép számára használható kódja.</translation>
    </message>
    <message>
        <source>%1 now presses %2.</source>
        <translation>%1 mostantól ezt nyomja le: %2.</translation>
    </message>
    <message>
        <source>Warning: %1 is a shortcut of the program and will not reach the machine.</source>
        <translation>Figyelem: a(z) %1 a program gyorsbillentyűje, nem jut el a géphez.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; makes it the map.</source>
        <translation>A(z) „%1” teszi ezt a kiosztássá.</translation>
    </message>
    <message>
        <source>Loaded %1.</source>
        <translation>Betöltve: %1.</translation>
    </message>
</context>
<context>
    <name>KeyboardWindow</name>
    <message>
        <source>Keyboard</source>
        <translation>Billentyűzet</translation>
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
    <message>
        <source>Save state…</source>
        <translation>Állapot mentése…</translation>
    </message>
    <message>
        <source>Load state…</source>
        <translation>Állapot betöltése…</translation>
    </message>
    <message>
        <source>Record sound…</source>
        <translation>Hang felvétele…</translation>
    </message>
    <message>
        <source>Record video…</source>
        <translation>Videó felvétele…</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Felvétel leállítása</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Képernyőkép</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>Confirm reset</source>
        <translation>Újraindítás megerősítése</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Hangerő</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>Hangosabb</translation>
    </message>
    <message>
        <source>Softer</source>
        <translation>Halkabb</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Némítás</translation>
    </message>
    <message>
        <source>Keyboard…</source>
        <translation>Billentyűzet…</translation>
    </message>
    <message>
        <source>Joystick…</source>
        <translation>Botkormány…</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Billentyűzet</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Kitöltés</translation>
    </message>
    <message>
        <source>Machine pixel aspect</source>
        <translation>A gép képpontaránya</translation>
    </message>
    <message>
        <source>%1 the machine?</source>
        <translation>%1 a gépen?</translation>
    </message>
    <message>
        <source>Sound muted</source>
        <translation>Hang némítva</translation>
    </message>
    <message>
        <source>Volume %1 %</source>
        <translation>Hangerő %1 %</translation>
    </message>
    <message>
        <source>Screenshot saved: %1</source>
        <translation>Képernyőkép mentve: %1</translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>Megnyitva: %1</translation>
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
        <source>Breakpoints</source>
        <translation>Töréspontok</translation>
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
    <message>
        <source>Quick save</source>
        <translation>Gyorsmentés</translation>
    </message>
    <message>
        <source>Quick load</source>
        <translation>Gyorsbetöltés</translation>
    </message>
    <message>
        <source>Undo load</source>
        <translation>Betöltés visszavonása</translation>
    </message>
    <message>
        <source>Undo save</source>
        <translation>Mentés visszavonása</translation>
    </message>
    <message>
        <source>Next slot</source>
        <translation>Következő hely</translation>
    </message>
    <message>
        <source>Previous slot</source>
        <translation>Előző hely</translation>
    </message>
</context>
<context>
    <name>RecordingControl</name>
    <message>
        <source>Record sound</source>
        <translation>Hang felvétele</translation>
    </message>
    <message>
        <source>WAV sound (*.wav)</source>
        <translation>WAV-hang (*.wav)</translation>
    </message>
    <message>
        <source>Record video</source>
        <translation>Videó felvétele</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4);;Lossless MKV video (*.mkv)</source>
        <translation>MP4-videó (*.mp4);;Veszteségmentes MKV-videó (*.mkv)</translation>
    </message>
    <message>
        <source>Cannot record: %1</source>
        <translation>Nem lehet felvenni: %1</translation>
    </message>
    <message>
        <source>Recording stopped: cannot write %1</source>
        <translation>A felvétel leállt: nem írható %1</translation>
    </message>
    <message>
        <source>Recording %1:%2  %3 MB</source>
        <translation>Felvétel %1:%2  %3 MB</translation>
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
    <name>SaaPanel</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 nem írható: %2</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>File / Screenshot (a PNG into the pictures folder)</source>
        <translation>File / Képernyőkép (PNG a képek mappájába)</translation>
    </message>
    <message>
        <source>File / Quit</source>
        <translation>File / Kilépés</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Reset2</source>
        <translation>Reset2</translation>
    </message>
    <message>
        <source>Speed / Pause on or off</source>
        <translation>Speed / Pause be vagy ki</translation>
    </message>
    <message>
        <source>Speed / Fast on or off</source>
        <translation>Speed / Fast be vagy ki</translation>
    </message>
    <message>
        <source>Fast forward while held</source>
        <translation>Gyorsítás, amíg lenyomva tartja</translation>
    </message>
    <message>
        <source>Rewind while held (the machine runs backwards, silent)</source>
        <translation>Visszatekerés, amíg lenyomva tartja (a gép visszafelé fut, hangtalanul)</translation>
    </message>
    <message>
        <source>View / Full screen on or off</source>
        <translation>View / Teljes képernyő be vagy ki</translation>
    </message>
    <message>
        <source>View / Zoom 1x</source>
        <translation>View / Nagyítás 1x</translation>
    </message>
    <message>
        <source>View / Zoom 2x</source>
        <translation>View / Nagyítás 2x</translation>
    </message>
    <message>
        <source>View / Zoom 3x</source>
        <translation>View / Nagyítás 3x</translation>
    </message>
    <message>
        <source>View / Zoom 4x</source>
        <translation>View / Nagyítás 4x</translation>
    </message>
    <message>
        <source>Options / Volume / Louder</source>
        <translation>Options / Hangerő / Hangosabb</translation>
    </message>
    <message>
        <source>Options / Volume / Softer</source>
        <translation>Options / Hangerő / Halkabb</translation>
    </message>
    <message>
        <source>Options / Volume / Mute on or off</source>
        <translation>Options / Hangerő / Némítás be vagy ki</translation>
    </message>
    <message>
        <source>Help: the help panel on or off</source>
        <translation>Help: a súgópanel be vagy ki</translation>
    </message>
    <message>
        <source>Closes the help panel, else leaves full screen</source>
        <translation>Bezárja a súgópanelt, különben kilép a teljes képernyőből</translation>
    </message>
    <message>
        <source>or</source>
        <translation>vagy</translation>
    </message>
    <message>
        <source>File / Quick save into the current slot</source>
        <translation>File / Gyorsmentés az aktuális helyre</translation>
    </message>
    <message>
        <source>File / Quick load from the current slot</source>
        <translation>File / Gyorsbetöltés az aktuális helyről</translation>
    </message>
    <message>
        <source>The next quick-save slot becomes the current one</source>
        <translation>A következő gyorsmentési hely lesz az aktuális</translation>
    </message>
    <message>
        <source>The previous quick-save slot becomes the current one</source>
        <translation>Az előző gyorsmentési hely lesz az aktuális</translation>
    </message>
    <message>
        <source>File / Undo load (the machine as before the last quick load)</source>
        <translation>File / Betöltés visszavonása (a gép az utolsó gyorsbetöltés előtti állapotban)</translation>
    </message>
    <message>
        <source>File / Undo save (the slot as before the last quick save)</source>
        <translation>File / Mentés visszavonása (a hely az utolsó gyorsmentés előtti állapotban)</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>%1 open</source>
        <translation>%1 nyitva</translation>
    </message>
    <message>
        <source>%1 closed</source>
        <translation>%1 zárva</translation>
    </message>
    <message>
        <source>%1 % %2 fps</source>
        <translation>%1 % %2 kép/s</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Szünet</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Gyors</translation>
    </message>
    <message>
        <source>Tape %1 motor</source>
        <translation>Szalag %1 motor</translation>
    </message>
    <message>
        <source>Tape %1</source>
        <translation>Szalag %1</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Lemez</translation>
    </message>
</context>
<context>
    <name>Z80Monitor</name>
    <message>
        <source>Step back</source>
        <translation>Vissza egy lépést</translation>
    </message>
    <message>
        <source>Back to previous frame</source>
        <translation>Vissza az előző képkockára</translation>
    </message>
    <message>
        <source>hexadecimal: BF, BFh, 0xBF or $BF</source>
        <translation>hexadecimális: BF, BFh, 0xBF vagy $BF</translation>
    </message>
    <message>
        <source>hex</source>
        <translation>16-os</translation>
    </message>
    <message>
        <source>decimal, like the instruction counter</source>
        <translation>decimális, mint az utasításszámláló</translation>
    </message>
    <message>
        <source>dec</source>
        <translation>10-es</translation>
    </message>
    <message>
        <source>Step over</source>
        <translation>Átlépés</translation>
    </message>
    <message>
        <source>Step out</source>
        <translation>Kifelé lépés</translation>
    </message>
    <message>
        <source>Run to cursor</source>
        <translation>Futás a kurzorig</translation>
    </message>
    <message>
        <source>Go to</source>
        <translation>Ugrás</translation>
    </message>
    <message>
        <source>8000h or a name</source>
        <translation>8000h vagy egy név</translation>
    </message>
    <message>
        <source>Poke</source>
        <translation>Beírás</translation>
    </message>
    <message>
        <source>9000h: 3E 12 C9  (hexadecimal bytes from the address)</source>
        <translation>9000h: 3E 12 C9  (hexadecimális bájtok a címtől)</translation>
    </message>
    <message>
        <source>Click a byte and type two hexadecimal digits to change it; Escape drops a half-typed byte</source>
        <translation>Kattintson egy bájtra, és írjon be két hexadecimális számjegyet a módosításához; az Escape elveti a félig beírt bájtot</translation>
    </message>
    <message>
        <source>Load Bin: cannot read %1: %2</source>
        <translation>Load Bin: %1 nem olvasható: %2</translation>
    </message>
</context>
</TS>
