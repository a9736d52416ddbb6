#pragma once
// kavrilon2's command line, parsed once by Qt's parser. Options that later
// work adds go here, with their help lines.

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLine {
  bool fullZ80 = false;  // --full-z80: start with "Full Z80" on
  QString file;  // the media FILE to open, empty when none
  QString serialDevice;  // --serial: the device behind "COM1:"; empty for the default
};

// The parsed command line; or, for --help, --version and usage errors, the
// exit status after the text has been printed (0 for help, 2 for an error).
struct ParsedCommandLine {
  CommandLine line;
  std::optional<int> exitStatus;
};

// Reads argv before the application object exists, so --help and usage
// errors need no display.
ParsedCommandLine ParseCommandLine(int argc, char** argv);
