#pragma once
// What a whole-machine state's sections are read into to be checked before
// any of them reaches the machine: the devices' fields under the machine's
// own names, so that each device's one field description reads into either.
// It holds no memory image, no expansion, no frame and no disk image: a
// StateChecker only checks that those bytes are there. Made for one load
// and thrown away; a few kilobytes.

#include <string>
#include <vector>

#include "core/machine.h"

struct StagedMachine {
  Cpu cpu;
  struct {
    std::vector<uint8_t> image, expansion;  // stay empty
    std::string cartridge;
  } mem;
  decltype(Machine::ports) ports{};
  decltype(Machine::crtc) crtc{};
  Keyboard keyboard;
  struct {
    decltype(Video::border) border{};
    uint64_t noiseState = kNoiseSeed;
    int lightPenAddress = 0;
  } video;
  Sound sound;
  Printer printer;
  Tape tape;
  Floppy floppy;
  Uart uart;
  Saa saa;
  Options options;
};
