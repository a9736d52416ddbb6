#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "KAVRILON2, an emulator of the Videoton TV Computer.\n"
      "Start it from the folder that holds the machine's ROM files (TVC12_D4.rom, TVC12_D3.rom, TVC12_D7.rom).");
  const QCommandLineOption help({"h", "help"}, "Every option with its argument form.");
  parser.addOption(help);
  const QCommandLineOption fullZ80("full-z80", "Start with Options / \"Full Z80\" on: the whole Z80 instruction set.");
  parser.addOption(fullZ80);
  const QCommandLineOption serial("serial",
                                  "The serial device behind the machine's RS-232 card (\"COM1:\", /dev/ttyS0 unless "
                                  "given): a USB adapter, a pseudo-terminal.",
                                  "DEVICE");
  parser.addOption(serial);
  parser.addPositionalArgument("FILE",
                               "A media file to open, as the File menu would: a snapshot (.tvs) is restored and a "
                               "cartridge (.crt) plugged in before the machine starts; a cassette (.cas) is injected "
                               "at the end of frame 150, once the machine's BASIC has started.",
                               "[FILE]");

  ParsedCommandLine result;
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "kavrilon2: %s (kavrilon2 --help lists the options)\n", qPrintable(parser.errorText()));
    result.exitStatus = 2;
    return result;
  }
  if (parser.isSet(help)) {
    // Without an application object Qt cannot name the program itself.
    std::fputs(qPrintable(parser.helpText().replace("<executable_name>", "kavrilon2")), stdout);
    result.exitStatus = std::fflush(stdout) == 0 ? 0 : 1;
    return result;
  }
  result.line.fullZ80 = parser.isSet(fullZ80);
  if (parser.values(serial).size() > 1) {
    std::fprintf(stderr, "kavrilon2: --serial given twice; it takes one value\n");
    result.exitStatus = 2;
    return result;
  }
  result.line.serialDevice = parser.value(serial);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "kavrilon2: unexpected argument %s: one FILE at most (kavrilon2 --help lists the options)\n",
                 qPrintable(files.at(1)));
    result.exitStatus = 2;
  } else if (!files.isEmpty()) {
    result.line.file = files.first();
  }
  return result;
}
