/*
 * Turns argv into the settings, media files and remote address that start-up uses, or into an exit
 * status once help or an error has been printed. The options are declared first, then parsed, and
 * help is answered before any value is checked. Each check after that returns at the first
 * problem, so one run reports one error. A result without an exit status tells the caller to go
 * on.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "remote/listen_address.h"

namespace {

// A usage error in one line, exit status 2.
ParsedCommandLine Usage(const QString& text) {
  std::fprintf(stderr, "kavrilon2: %s\n", qPrintable(text));
  // A fresh result, so values gathered before the error never reach the caller.
  ParsedCommandLine result;
  result.exitStatus = 2;
  return result;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  QStringList arguments;
  // The program name stays in front because the parser skips the first element.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      CommandLine::tr("KAVRILON2, an emulator of the Videoton TV Computer.\n"
         "The machine's ROM files (TVC12_D4.rom, TVC12_D3.rom, TVC12_D7.rom) are looked for in the folder given by "
         "--rom-dir or Options / ROM folder…, else in the current folder, else in %1; without them an installed "
         "program runs its demo firmware.")
          .arg("$XDG_DATA_HOME/kavrilon2/roms"));
  const QCommandLineOption help({"h", "help"}, CommandLine::tr("Every option with its argument form."));
  parser.addOption(help);
  const QCommandLineOption fullZ80("full-z80", CommandLine::tr("Start with Options / \"Full Z80\" on: the whole Z80 instruction set."));
  parser.addOption(fullZ80);
  // The last argument names a value, which makes the option require one; --full-z80 has none and
  // is a plain switch.
  const QCommandLineOption romDir("rom-dir",
                                  CommandLine::tr("The folder of the machine's ROM files, for this run (Options / ROM folder… "
                                     "keeps one for every run)."),
                                  CommandLine::tr("DIR"));
  parser.addOption(romDir);
  const QCommandLineOption serial("serial",
                                  CommandLine::tr("The serial device behind the machine's RS-232 card (\"COM1:\", /dev/ttyS0 unless "
                                     "given): a USB adapter, a pseudo-terminal."),
                                  CommandLine::tr("DEVICE"));
  parser.addOption(serial);
  const QCommandLineOption gdb("gdb",
                               CommandLine::tr("Serve GDB's remote protocol on PORT (127.0.0.1 unless HOST is given), as "
                                  "Options / Remote debugging… does; a client that connects stops the machine."),
                               CommandLine::tr("[HOST:]PORT"));
  parser.addOption(gdb);
  const QCommandLineOption dzrp("dzrp",
                                CommandLine::tr("Serve DeZog's remote protocol (DZRP) on PORT, for VS Code: the machine runs "
                                   "until the client pauses it or a break hits."),
                                CommandLine::tr("[HOST:]PORT"));
  parser.addOption(dzrp);
  // This only feeds the help text; the limit of one file per kind is enforced by the loop at the
  // end.
  parser.addPositionalArgument("FILE",
                               CommandLine::tr("Media files to open, at most one of each kind, as the File menu would: a "
                                  "snapshot (.tvs) is restored, a cartridge (.crt) plugged in, a tape (.wav) put in "
                                  "the deck and a disk (.dsk) in drive A before the machine starts; a cassette (.cas) "
                                  "is injected at the end of frame 150, once the machine's BASIC has started."),
                               CommandLine::tr("[FILE...]"));

  // Unlike process(), parse() neither prints nor exits, so errors and --help are handled here. An
  // unknown option fails even beside --help.
  if (!parser.parse(arguments))
    return Usage(CommandLine::tr("%1 (kavrilon2 --help lists the options)").arg(parser.errorText()));
  ParsedCommandLine result;
  if (parser.isSet(help)) {
    // The usage line names the program as it was started (a path, or no name without an application object).
    QString text = parser.helpText();
    text.replace("<executable_name>", "kavrilon2");
    // Without an application object arguments() is empty and has no first element to take.
    if (QCoreApplication::instance()) text.replace(QCoreApplication::arguments().constFirst(), "kavrilon2");
    std::fputs(qPrintable(text), stdout);
    // Output is buffered, so a failed write, to a full disk for example, may show only at the
    // flush; it gives status 1.
    result.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
    return result;
  }
  result.line.fullZ80 = parser.isSet(fullZ80);
  // value() returns the last occurrence, so "--gdb 1 --gdb 2" would silently become 2 without this
  // check.
  for (const QCommandLineOption* single : {&serial, &romDir, &gdb, &dzrp})
    if (parser.values(*single).size() > 1)
      return Usage(CommandLine::tr("--%1 given twice; it takes one value").arg(single->names().first()));
  result.line.serialDevice = parser.value(serial);
  result.line.romDir = parser.value(romDir);
  // Checked only when given: an absent option leaves the folder empty, while an explicit empty
  // value is refused.
  if (parser.isSet(romDir) && !QFileInfo(result.line.romDir).isDir())
    return Usage(CommandLine::tr("--rom-dir %1: not a folder").arg(result.line.romDir));
  if (parser.isSet(gdb) && parser.isSet(dzrp))
    return Usage(CommandLine::tr("--gdb and --dzrp: one remote debugger at a time"));
  for (const QCommandLineOption* remote : {&gdb, &dzrp}) {
    if (!parser.isSet(*remote)) continue;
    // Host and port serve only to validate here; the text is kept as typed.
    std::string host;
    int port = 0;
    if (const std::string e = ParseListenAddress(parser.value(*remote).toStdString(), host, port); !e.empty())
      return Usage(QString("--%1 %2: %3").arg(remote->names().first(), parser.value(*remote), QString::fromStdString(e)));
    result.line.remote = parser.value(*remote);
    // Comparing addresses works because the loop's list points at the option objects themselves.
    result.line.remoteIsGdb = remote == &gdb;
  }
  QStringList kinds;
  for (const QString& file : parser.positionalArguments()) {
    // The kind is what follows the last dot, in lower case: "a.TVS" and "b.tvs" clash, and so do
    // two names without an extension. Unknown extensions pass.
    const QString kind = QFileInfo(file).suffix().toLower();
    if (kinds.contains(kind))
      return Usage(CommandLine::tr("%1: one FILE of each kind (kavrilon2 --help lists the options)").arg(file));
    kinds << kind;
    result.line.files << file;
  }
  return result;
}
