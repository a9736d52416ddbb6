#pragma once
// kavrilon2's command line, parsed once by Qt's parser. Options that later
// work adds go here, with their help lines.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

struct CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)

 public:
  bool fullZ80 = false;  // --full-z80: start with "Full Z80" on
  QStringList files;  // the media FILEs to open, at most one of each kind (extension)
  QString serialDevice;  // --serial: the device behind "COM1:"; empty for the default
  QString romDir;  // --rom-dir: the ROM set's folder for this run; empty for the kept one
  QString remote;  // --gdb or --dzrp: "[HOST:]PORT" of the remote debugging server; empty for none
  bool remoteIsGdb = false;
};

// The parsed command line; or, for --help, --version and usage errors, the
// exit status after the text has been printed (0 for help, 2 for an error).
struct ParsedCommandLine {
  CommandLine line;
  std::optional<int> exitStatus;
};

// Reads argv before the window's application object exists, so --help and
// usage errors need no display; the texts are translated when a translator
// is installed (main makes a plain application object for the parse).
ParsedCommandLine ParseCommandLine(int argc, char** argv);
