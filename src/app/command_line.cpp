#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// A usage error in one line, exit status 2.
ParsedCommandLine Usage(const QString& text) {
  std::fprintf(stderr, "kavrilon2: %s\n", qPrintable(text));
  ParsedCommandLine result;
  result.exitStatus = 2;
  return result;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  QStringList arguments;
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
  parser.addPositionalArgument("FILE",
                               CommandLine::tr("A media file to open, as the File menu would: a snapshot (.tvs) is restored and a "
                                  "cartridge (.crt) plugged in before the machine starts; a cassette (.cas) is "
                                  "injected at the end of frame 150, once the machine's BASIC has started."),
                               CommandLine::tr("[FILE]"));

  if (!parser.parse(arguments))
    return Usage(CommandLine::tr("%1 (kavrilon2 --help lists the options)").arg(parser.errorText()));
  ParsedCommandLine result;
  if (parser.isSet(help)) {
    // The usage line names the program as it was started (a path, or no name without an application object).
    QString text = parser.helpText();
    text.replace("<executable_name>", "kavrilon2");
    if (QCoreApplication::instance()) text.replace(QCoreApplication::arguments().constFirst(), "kavrilon2");
    std::fputs(qPrintable(text), stdout);
    result.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
    return result;
  }
  result.line.fullZ80 = parser.isSet(fullZ80);
  for (const QCommandLineOption* single : {&serial, &romDir})
    if (parser.values(*single).size() > 1)
      return Usage(CommandLine::tr("--%1 given twice; it takes one value").arg(single->names().first()));
  result.line.serialDevice = parser.value(serial);
  result.line.romDir = parser.value(romDir);
  if (parser.isSet(romDir) && !QFileInfo(result.line.romDir).isDir())
    return Usage(CommandLine::tr("--rom-dir %1: not a folder").arg(result.line.romDir));
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1)
    return Usage(CommandLine::tr("unexpected argument %1: one FILE at most (kavrilon2 --help lists the options)").arg(files.at(1)));
  if (!files.isEmpty()) result.line.file = files.first();
  return result;
}
