#pragma once
// The whole emulated machine in one object. Every subsystem keeps its state
// in a plain struct here (the structs live in core/ so that every room can
// see them without including another room); the operations are free
// functions over a Machine&. There is no global mutable state: a test makes
// a fresh Machine and may run beside other tests.
//
// A Machine is neither copyable nor movable: the page map holds pointers
// into its own memory image.

#include <array>
#include <cstdint>
#include <string>

#include "core/cpu_state.h"
#include "core/device_state.h"
#include "core/memory_state.h"
#include "core/options.h"
#include "core/video_state.h"
#include "core/watch_state.h"

class Host;

struct Machine {
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Cpu cpu;
  Memory mem;
  std::array<uint8_t, 256> ports{};  // the port array; element 89 is the status register
  std::array<int, 19> crtc{};        // R0..R17, element 18 the selected register number
  Keyboard keyboard;
  Video video;
  Sound sound;
  Printer printer;
  Tape tape;
  Floppy floppy;
  Uart uart;
  Saa saa;
  Options options;
  Breaks breaks;
  Watches watches;

  // Folder that bare file names (ROMs, cartridges, media) are relative to;
  // empty means the process's current folder.
  std::string dir;
  // Folder the ROM set (and the floppy ROM) is read from; empty means `dir`.
  std::string romDir;

  // Set when the machine met an error that ends the program (a ROM file that
  // cannot be read). The host has been told; the run loop stops.
  bool fatal = false;

  Host* host;  // never null; a quiet headless host by default
};

// The file name `name` as the machine opens it: relative to m.dir (an absolute name as it is).
std::string MachinePath(const Machine& m, const std::string& name);
// The ROM file `name` as the reset opens it: in m.romDir, else as MachinePath.
std::string RomPath(const Machine& m, const std::string& name);
