#pragma once
// The SAA1099 card behind ports 0xFE and 0xFF: six square-wave channels,
// two noise generators, two envelope generators, rendered in software as
// 8-bit stereo at 22050 Hz, one chunk of 441 sample pairs per frame and
// five chunks to a 4410-byte block, which the block step hands to the
// player through a SaaLink.

#include <array>
#include <cstdint>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

// Where full blocks go. The emulator's link is the player's two shared
// maps; tvcrun's keeps every block. Called once per frame at most.
class SaaLink {
 public:
  virtual ~SaaLink() = default;
  virtual uint8_t ReadHandshake() = 0;
  virtual void WriteHandshake(uint8_t value) = 0;
  virtual void WriteBlock(const std::array<uint8_t, kSaaBlockBytes>& block) = 0;
};

// A recording's view of the card: every chunk as it is rendered, mixed
// (441 unsigned pairs) and as each channel's left and right share before
// the mix divides the six by 12 and adds the 128 of silence.
class SaaTap {
 public:
  using Channels = int[6][kSaaChunkPairs];
  virtual ~SaaTap() = default;
  virtual void Chunk(const uint8_t* mixed, const Channels& left, const Channels& right) = 0;
};

// The handshake byte: the player asks (1), the emulator delivers (2), the player takes it (0).
inline constexpr uint8_t kSaaIdle = 0, kSaaRequest = 1, kSaaDelivered = 2;

// Port 0xFF (odd) latches the register address; port 0xFE (even) writes the latched register.
void SaaWrite(Machine& m, uint8_t port, uint8_t value);

// One register written as a program would, with the latch the program set left as it was.
void SaaWriteRegister(Machine& m, int reg, int value);

// The card's own reset (register 1Ch, bit 1): the registers clear at the next chunk.
void SaaCardReset(Machine& m);

// Hz by octave x 256 + frequency register, 2048 entries.
const std::array<int, 2048>& SaaToneTable();

// Appends one chunk to the block unless it holds five already; takes a
// pending reset request first.
void SaaRenderChunk(Machine& m);

// Once per paced frame: one chunk, and a full block for a player that asks.
void SaaFrame(Machine& m);

// The SAA1099 in the whole-machine state: registers, phases, envelopes,
// the noise generator and the block being filled.
void SaveSaaState(const Machine& m, StateWriter& w);
void LoadSaaState(Machine& m, StateReader& r);
void CheckSaaState(StagedMachine& s, StateChecker& r);

// The monitors' view: the registers the program wrote, by their members' names.
DeviceView SaaView(const Machine& m);
