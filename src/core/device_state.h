#pragma once
// State owned by the machine's devices: keyboard matrix, built-in sound,
// printer, tape, floppy controller, UART and SAA1099. Each device's file
// in its room works on its struct here.

#include <array>
#include <cstdint>
#include <vector>
#include <string>

struct Keyboard {
  std::array<uint8_t, 16> matrix{};  // one byte per row, a set bit is a held key
};

inline constexpr int kSoundSlots = 441;  // frame clock div 142, clamped to 440
inline constexpr int kSoundRate = 22050;  // samples per second of the sound image
inline constexpr int kSoundSlices = 50;   // one 441-sample slice per frame fills a second
inline constexpr int kWavHeaderSize = 44;

// The built-in sound: the looping one-second WAV image that the host plays,
// and what the frame update keeps between frames.
struct Sound {
  std::array<uint8_t, kSoundSlots> slotLevels{};  // level per slot of the frame (16..46), 0 = not written
  // Header and samples; built once when the machine is made and never
  // resized, so the samples stay at one address while they play.
  std::vector<uint8_t> image;
  int slice = 0;  // the 441-sample slice of the image that the next sampled frame fills
  int held = 0;   // the last level the sampled path used
  int prevEnable = 0, prevPitch = 0, prevAmplitude = 0;  // oscillator parameters of the last update
  bool refilled = false;  // the image holds a square wave that the sampled path has not yet silenced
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
struct Saa {};
