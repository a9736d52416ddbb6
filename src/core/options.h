#pragma once
// The check marks of the menus and tool windows that the machine reads.
// The windows mirror them: a toggle writes the field, the machine reads it.

#include <cstdint>

struct Options {
  bool screenBW = false;
  bool screenNoise = false;
  bool sound = true;
  bool floppy = false;
  bool basic22 = false;
  bool fast = false;             // Speed menu "Fast": no pacing, no SAA1099 block step
  bool slow = false;             // Speed menu "Slow": each frame held to four times 20 ms
  bool diskWritable = false;     // Options "Writable disk": Write Sector/Track change drive A's image in memory
  bool fullZ80 = false;          // Options "Full Z80": the opcodes the machine's processor lacks run as on a Z80
  bool crtIntEnable = true;      // hardware monitor, CRT frame "Int enable": video interrupt
  bool soundIntEnabled = true;   // hardware monitor, SOUND frame "Int enabled"
  bool noRom = false;            // headless runs without the system ROM files (regions zero)
  bool monitorScreen = true;     // Z80 monitor "Screen": the picture is redrawn only while set
  bool monitorBorder = true;     // Z80 monitor "Border": the border bands are drawn only while set
};

// What ended the last run at a break, for the words the monitor shows.
enum class BreakStop : uint8_t { None, Address, Count, Debugger };

// The Z80 monitor's "***** BREAK ON ******" frame, and whether the
// debugger has anything armed. `armed` is the one field the run loop tests
// per instruction: keep it equal to debug && (onAddress || onCount) ||
// debugger through SetBreaks.
struct Breaks {
  bool debug = false;
  bool onAddress = false;
  int address = 0;
  bool onCount = false;
  int32_t count = 0;
  bool debugger = false;  // a breakpoint, watchpoint, trace or step of the debugger is armed
  bool armed = false;
  BreakStop stop = BreakStop::None;  // set by the run loop when a break ends a run
};

inline void SetBreaks(Breaks& b) { b.armed = (b.debug && (b.onAddress || b.onCount)) || b.debugger; }
