#pragma once
// State owned by the machine's devices: keyboard matrix, built-in sound,
// printer, tape, floppy controller, UART and SAA1099. Each device's file
// in its room works on its struct here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tape_source.h"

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
  int resumeAt = -1;      // where a loaded state's output played in the image; -1: not known
};

struct Printer {
  uint8_t byte = 0;         // the latch handed over by the last strobe
  bool soundPlaying = false;  // the printer-sound flag: not touched by a reset
};

// The tape: the play file's samples (one unsigned 8-bit mono sample per
// byte, from the file's offset 44 on, or its decoded samples) read one per
// status read, and the output level toggled by the output ports.
struct Tape {
  std::unique_ptr<TapeSource> source;  // the play file as it plays; none is a silent tape
  std::vector<uint8_t> buffer;         // the source's latest chunk, sized when the file is opened
  size_t buffered = 0, next = 0;       // samples in the buffer, and the next one to read
  size_t drawn = 0;                    // samples taken from the source since the rewind
  bool ended = false;                  // the source has no more samples
  size_t position = 0;                 // samples read since the rewind; past the end reads as 0
  std::string playName;          // the play file as it was opened
  uint8_t outputLevel = 0;       // 0 at start, then 30 or 220
  int lastOutputTime = 0;        // frame clock at the previous output write
};

inline constexpr int kDriveEntries = 5;       // drives A..D, index 4 for no drive selected
inline constexpr int kNoDrive = 4;
inline constexpr int kSectorSize = 512;
inline constexpr int kDiskSize = 0x5A000;     // 720 sectors of 512 bytes

// The boot-sector fields of drive A's disk, as the hardware monitor's
// "Disk info" frame shows them.
struct DiskInfo {
  std::string creator;  // bytes 3..9
  int sectorSize = 0, media = 0, secPerTrack = 0, heads = 0;
  uint32_t totalSector = 0;
};

// The FD1793 controller and its interface, ports 0x10..0x14: the
// registers, the per-drive entries (index 4: no drive) and drive A's disk.
struct Floppy {
  Floppy() { line.reserve(128); }
  uint8_t status = 0, hwStatus = 0, command = 0, track = 0, sector = 0, data = 0, parameter = 0;
  std::array<int, kDriveEntries> driveTrack{}, driveSector{}, stepRate{}, H{}, DD{}, M{}, SS{};
  int selected = 0;  // 0..3 drives A..D, 4 none
  int counter = 0;   // byte of the sector transfer, 0..511
  // With "Writable disk": the transfer that data writes feed, and where a
  // Write Track stream stands (the sector of its last ID field, bytes of
  // an ID field still to come, bytes of a data field written).
  enum class Writing : uint8_t { None, Sector, Track };
  Writing writing = Writing::None;
  int formatSector = 0, formatIdLeft = 0, formatData = -1, formatSize = 0;
  bool dirty = false;   // drive A's image holds writes that no file has yet
  std::string loaded;   // the file drive A's image was read from
  std::vector<uint8_t> diskA;  // drive A's image (kDiskSize bytes once loaded); the other drives hold zeros
  int heads = 2, secPerTrack = 9;  // the geometry the data offset uses
  DiskInfo info;
  std::string diskFile;  // the image loaded into drive A; empty: "probax.dsk" in the machine's folder
  bool diskLoaded = false;  // set by a state load: drive A held a disk and reads it again
  // The log line being made; its room is kept, so an access allocates nothing.
  std::string line;
};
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
class SaaTap;   // sees every chunk as it is rendered: a recording's mixer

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
  SaaTap* tap = nullptr;    // none while nothing records
};
