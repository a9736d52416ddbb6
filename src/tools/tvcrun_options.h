#pragma once
// The command line of tvcrun, parsed into plain values.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TvcrunOptions {
  bool help = false;
  std::string dir;
  std::string romDir;
  bool noRom = false, basic22 = false, floppy = false, paced = false, fullZ80 = false;
  std::vector<std::pair<int, int>> ports;            // element, value
  struct Load { std::string file; int address; };
  std::vector<Load> loads;
  std::vector<std::pair<std::string, int>> regs;     // name, value
  std::optional<int64_t> frames, maxInstructions;
  bool dumpRegs = false, dumpPorts = false, stats = false;
  struct DumpMem { std::string file; int start, length; };
  std::vector<DumpMem> dumpMems;
  std::string printer;
  std::string serial, serialMode;                    // the serial device and its mode text
  std::string tape, disk, fddLog;                    // --tape, --disk, --fdd-log files
  bool diskWritable = false;                         // Write Sector/Track change drive A's image
  std::string saveDisk;                              // drive A's image written at the end
  std::string saaWav;                                // the SAA1099 card's sound, as a stereo WAV
  std::string asmFile;                               // assembled before the run
  std::string screenshot, border;                    // PNG files written at the end
  std::string wav;                                   // the built-in sound as heard, written at the end
  std::string recordWav;                             // everything heard, mixed: 16-bit stereo 44.1 kHz
  bool saaChannels = false;                          // and one file per SAA1099 channel
  std::string video;                                 // the screen with its border and the sound
  bool lossless = false;                             // the video as FFV1 + PCM (.mkv)
  std::string animation;                             // the last animationSeconds as a GIF or animated PNG
  int animationSeconds = 0;
  struct Key { int64_t frame; int code; bool down; };
  std::vector<Key> keys;  // in command-line order; applied at the end of frame `frame`, 0 = before the run
  struct Joy { int64_t frame; int line; bool down; };  // line: a JoyLine
  std::vector<Joy> joys;  // in command-line order; applied with the keys
  std::string keyMap;     // the map --key goes through: "us", a map file, or empty for the default
  struct TypeText { std::string text; int64_t frame; };
  std::vector<TypeText> types;  // typed through the keyboard matrix from the end of frame `frame`
  struct Disasm { int start, count; };               // listing lines printed at the end
  std::vector<Disasm> disasms;
  struct Cas { std::string file; int64_t frame; };   // injected at the end of `frame`, 0 = before the run
  std::vector<Cas> cas;
  struct SaveCas { std::string file; int start, end; };
  std::optional<SaveCas> saveCas;                    // RAM start..end-1 as a cassette file after the run
  std::string snapshot, saveSnapshot;                // restored before the run; saved after it
  std::string state, saveState;                      // whole-machine state restored after the reset; saved after the run
  struct Rewind { int64_t frames, at; };              // go back `frames` at the end of frame `at`
  std::vector<Rewind> rewinds;
  std::optional<int> rewindSeconds;                  // the timeline's reach
  std::string cart;                                  // plugged in before the reset, found like the ROM files
  std::string gdb, dzrp;                             // "[HOST:]PORT" of a remote debugging server
  // The debugger's breaks, as typed: resolved against --symbols before the run.
  struct Break { std::string kind, where, condition; };  // kind: execute, read, write, rw, in, out, io
  std::vector<Break> breaks;
  std::optional<int64_t> hits;                       // every break stops at its Nth trigger
  std::string symbols;                               // a symbol file
  std::string trace;                                 // the trace file, written at the end
  std::string traceRange;                            // START-END as typed, empty: everywhere
  int64_t traceLimit = 64 << 20;                     // bytes
  std::function<std::optional<int64_t>(const std::string&)> names;  // the --symbols file's, while parsing
};

// Parses argv; on a usage error returns nullopt and sets `error` to a one-line explanation.
// `names`, when given, turns a name into an address for the options that take one.
std::optional<TvcrunOptions> ParseTvcrunOptions(
    const std::vector<std::string>& args, std::string& error,
    const std::function<std::optional<int64_t>(const std::string&)>& names = {});

// The --help text: every option with its argument form.
std::string TvcrunHelp();

// Every option of the table, in its order ("--help", "--dir", ...).
std::vector<std::string> TvcrunOptionNames();

// A number, decimal or hexadecimal with a 0x prefix, within lo..hi into `out`; empty on success, else why not
// ("... is too large (at most N)", "... is not a number").
std::string ParseInRange(const std::string& text, int64_t lo, int64_t hi, int64_t& out);
