#pragma once
// What the memory map and the port decoder test for the debugger's
// watchpoints. The debugger (debug/) fills the maps; the slow paths of
// MemRead/MemWrite and PortIn/PortOut note every watched access here, and
// the run loop hands the notes to the debugger after the instruction.
//
// Memory watches cost nothing on unwatched 4 KB pieces: a watched piece is
// kept out of the page map (`offMap`), so its accesses take the decoder,
// which tests the maps.

#include <array>
#include <cstdint>
#include <vector>

class Debugger;

enum class Access : uint8_t { Read = 1, Write = 2, In = 4, Out = 8 };

struct WatchedAccess {
  Access kind;
  bool physical;  // `address` is an offset of the memory image
  int address;
  uint8_t value;
};

struct Watches {
  Debugger* debugger = nullptr;  // the run loop asks it while Breaks::debugger is set
  bool memory = false;           // the memory maps are in use
  bool ports = false;            // the port map is in use
  uint16_t offMap = 0;           // bit n: piece n (n << 12 ..) takes the decoder
  std::vector<uint8_t> logical;   // 65536 entries of Access bits when `memory`, else empty
  std::vector<uint8_t> physical;  // one entry per image byte when a physical watch is armed, else empty
  std::array<uint8_t, 64> physicalPieces{};  // entry k: a physical watch lies in image bytes k << 12 ..
  std::array<uint8_t, 256> port{};
  std::vector<uint8_t> execute;   // 65536 entries, non-zero at an execute breakpoint; empty when none
  bool everyStep = false;         // the debugger looks at every instruction (trace, step out)

  // The watched accesses of the instruction in progress; more are counted, not kept.
  static constexpr int kKept = 8;
  std::array<WatchedAccess, kKept> noted{};
  int pending = 0;
};

inline void NoteAccess(Watches& w, Access kind, bool physical, int address, uint8_t value) {
  if (w.pending < Watches::kKept) w.noted[w.pending] = {kind, physical, address, value};
  ++w.pending;
}
