// Build step: writes the printer's clatter, "matrixprinter3.wav", to the
// file named on the command line (beside the built programs).

#include <iostream>

#include "platform/files.h"
#include "sound/printer_sound.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_printer_sound FILE\n";
    return 2;
  }
  if (std::string e = WriteFileAtomic(argv[1], PrinterSoundWav()); !e.empty()) {
    std::cerr << "make_printer_sound: cannot write " << argv[1] << ": " << e << "\n";
    return 1;
  }
  return 0;
}
