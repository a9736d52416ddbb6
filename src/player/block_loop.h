#pragma once
// The player's side of the sound channel: a looping 0.2 s image of two
// 100 ms halves, each refilled with one block from the emulator while the
// other half plays. Which half may be written is decided by the position
// of a millisecond clock within its second, in fixed windows placed for a
// playback started at the synchronisation offset.

#include <array>
#include <cstdint>

class MMapper;

inline constexpr int kPlayerImageBytes = 8864;
inline constexpr int kPlayerHeaderBytes = 44;
inline constexpr int kPlayerHalfBytes = 4410;
inline constexpr int kPlayerHalf[2] = {44, 4454};

// The WAV image: 22050 Hz, two channels, 8 bits, 0.2 s, silent.
std::array<uint8_t, kPlayerImageBytes> BuildPlayerImage();

// True when a playback started at clock value a (ms within the second)
// falls into one of the five start windows [o + 200k, o + 200k + 12].
bool InStartWindow(int a, int o);
// True when half `phase` (0 first, 1 second) may be refilled at clock value a.
bool InFillWindow(int phase, int a);

struct BlockLoop {
  int phase = 0;
  bool mute = false;
  std::array<uint8_t, kPlayerImageBytes> image = BuildPlayerImage();

  // One pass at clock value a: inside the phase's window, asks for a block
  // (0 -> 1) or takes a waiting one (2: the half is filled, the byte goes
  // back to 0, the phase turns). The half filled, or -1.
  int Poll(int a, MMapper& block, MMapper& handshake);
};
