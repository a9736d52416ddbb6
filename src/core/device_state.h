#pragma once
// State owned by the machine's devices: keyboard matrix, built-in sound,
// printer, tape, floppy controller, UART and SAA1099. Each device's file
// in its room works on its struct here.

#include <array>
#include <cstdint>
#include <string>

struct Keyboard {
  std::array<uint8_t, 16> matrix{};  // one byte per row, a set bit is a held key
};

inline constexpr int kSoundSlots = 441;  // frame clock div 142, clamped to 440

struct Sound {
  std::array<uint8_t, kSoundSlots> slotLevels{};  // level per slot of the frame (16..46)
};

struct Printer {
  uint8_t byte = 0;         // the latch handed over by the last strobe
  bool soundPlaying = false;  // the printer-sound flag: not touched by a reset
};

struct Tape {
  uint8_t outputLevel = 0;  // toggled by every write to ports 0x50..0x57
};

struct Floppy {};

// The UART's two byte queues (one char per byte). The machine's port calls
// touch only these; the serial window's timers move them to and from the PC
// port and refresh the boxes, so no window is touched between instructions.
struct Uart {
  Uart() {
    in.reserve(4096);
    out.reserve(4096);
    outEcho.reserve(4096);
  }
  std::string in;       // received, not yet read by the machine: in[inHead..]
  size_t inHead = 0;
  std::string out;      // waiting to be written to the PC port
  std::string outEcho;  // written by the machine since the window last showed it
  uint32_t inChanges = 0;  // counts every change of the incoming queue, for the window's box
};
inline constexpr int kSaaChunkPairs = 441;                     // 20 ms at 22050 Hz
inline constexpr int kSaaChunkBytes = 2 * kSaaChunkPairs;      // left, right
inline constexpr int kSaaBlockChunks = 5;
inline constexpr int kSaaBlockBytes = kSaaBlockChunks * kSaaChunkBytes;  // 4410: 100 ms

class SaaLink;  // where full sound blocks go: the player's shared maps, or a recorder

// The SAA1099 card: the registers the program writes, the synthesis state
// kept from chunk to chunk, and the sound block being filled.
struct Saa {
  uint8_t latch = 0;  // the register address that a data write reaches
  std::array<uint8_t, 6> ampLeft{}, ampRight{}, freq{}, octave{}, freqEnable{}, noiseEnable{};
  std::array<uint8_t, 2> noiseMode{}, envEnable{}, envInverseRight{}, envExternalClock{}, env3Bit{}, envMode{};
  uint8_t allOutEnable = 0, resetRequest = 0;

  std::array<double, 6> tonePhase{};
  std::array<uint8_t, 6> toneLevel{};  // 0 or 255
  std::array<float, 2> envPhase{};
  std::array<uint8_t, 2> envLevel{};
  uint64_t noiseState = 0x9E3779B97F4A7C15ull;  // seeded, so a run repeats

  std::array<uint8_t, kSaaBlockBytes> block{};
  int chunks = 0;  // how many chunks the block holds, 0..5

  SaaLink* link = nullptr;  // none: blocks are rendered and kept, never delivered
};
