#pragma once
// Z80 registers, flags and the run loop's counters and requests.
// Registers are plain integers kept within their range. The flags are two
// bytes: `flags`, F without bits 5 and 3, which the instructions compute
// whole, and `yx`, those two bits alone, which the machine's processor
// keeps (only "Full Z80" sets them with the other flags), so that an
// instruction never has to read F to write it. FlagsByte composes F; the
// named bits (SF to CF) are views of the two bytes, for the monitor, the
// tests and the rarer instructions, so every reader sees one value. PC and SP are int because they may step one past either end
// inside an instruction; MemRead/MemWrite wrap them in place.

#include <cstdint>

enum class Prefix : uint8_t { None, CB, ED, DD, FD, DDCB, FDCB };

// The bits of F.
inline constexpr int kSF = 0x80, kZF = 0x40, kYF = 0x20, kHF = 0x10, kXF = 0x08, kPF = 0x04, kNF = 0x02,
                     kCF = 0x01;

// F in its two bytes, and its bits by name, bit 0 (CF) first as the
// compiler lays them out.
#define KV_FLAGS                                                    \
  union {                                                           \
    uint8_t flags = 0xD7;                                           \
    struct {                                                        \
      uint8_t CF : 1, NF : 1, PF : 1, : 1, HF : 1, : 1, ZF : 1, SF : 1; \
    };                                                              \
  };                                                                \
  union {                                                           \
    uint8_t yx = 0x28;                                              \
    struct {                                                        \
      uint8_t : 3, XF : 1, : 1, YF : 1, : 2;                        \
    };                                                              \
  }

// The register file that EX AF,AF' and EXX exchange with.
struct AltRegs {
  uint8_t A = 0xFF, B = 0xFF, C = 0xFF, D = 0xFF, E = 0xFF, H = 0xFF, L = 0xFF;
  KV_FLAGS;
};

struct Cpu {
  uint8_t A = 0xFF, B = 0xFF, C = 0xFF, D = 0xFF, E = 0xFF, H = 0xFF, L = 0xFF;
  KV_FLAGS;
  AltRegs alt;
#undef KV_FLAGS
  int IX = 0xFFFF, IY = 0xFFFF, SP = 0xFFFF, PC = 0;
  int I = 0;
  int R = 0;  // all eight bits count; the run loop folds it back below 256
  int IM = 0;
  uint8_t IFF1 = 0, IFF2 = 0;
  // The Z80's hidden registers, for "Full Z80", where flag bits 5 and 3
  // come from them: WZ, the internal address register (BIT n,(HL) shows
  // its high byte), and Q, bits 5 and 3 of F if the last instruction set
  // the flags, else 0 (SCF and CCF read it). qSet marks an instruction that
  // set the flags (with the option on or off: the mark is cheaper than the
  // test) until the run loop has turned it into Q, which it does only with
  // the option on. The machine's
  // processor has no use for them; WZ is kept whatever the option says,
  // but for the operand of a JP cc or CALL cc not taken, read only with the
  // option on.
  int WZ = 0;
  uint8_t Q = 0, qSet = 0;

  // The byte the run loop fetched for an executor that runs on this state
  // (a prefixed page, or an unprefixed opcode left out of line); the
  // unprefixed and the common indexed opcodes the loop runs itself do not
  // store theirs.
  uint8_t opcode = 0;
  int disp = 0;  // signed displacement d of (IX+d)/(IY+d), for the same executors
  Prefix prefix = Prefix::None;

  int32_t frameClock = 0;   // T-states elapsed in the current frame
  uint64_t cycleTotal = 0;  // T-states of all completed frames
  int32_t instructions = 0; // passes of the run loop since the last hardware reset
  // T-states left until the next sound interrupt. While a run is in
  // progress the loop keeps it as a deadline on the frame clock: a write
  // from inside an instruction goes through SetSoundCountdown, which tells it.
  int32_t soundCountdown = 0;

  // The run loop's gate: these eight bytes are read as one word after every
  // pass, so that one test sees a stop, any request and a missing-opcode
  // reset (run/run_loop.cpp checks the layout). Keep them together.
  uint8_t running = 0;
  uint8_t resetRequest = 0, intRequest = 0, nmiRequest = 0;
  uint8_t missedOp = 0;  // set by MissingOP's reset until the run loop has yielded after it
  uint8_t soundSet = 0;  // set by SetSoundCountdown until the run loop has read the countdown
  uint8_t gateSpare[2] = {};

  // The run loop's own marks while it runs (run/run_loop.cpp), in memory
  // by design; no part of the machine's state. A reset keeps them, and a
  // run gives them back as it found them when it ends.
  struct Loop {
    int32_t next = 0, deadline = 0;
    uint32_t rBase = 0;
    uint8_t entry = 0;
    void* run = nullptr;  // what the loop carries from one call to the next
  } loop;

  // Where the last missing opcode stood: its address and its bytes (prefixes first).
  int missedAt = 0;
  uint8_t missedBytes[4] = {};
  uint8_t missedLength = 0;
};

inline constexpr int kFrameLength = 62500;

// A new sound countdown, also from inside an instruction (a port 0x5B read).
inline void SetSoundCountdown(Cpu& c, int32_t t) {
  c.soundCountdown = t;
  c.soundSet = 1;
}

// Element n is 2^n; bit tests index it.
inline constexpr int kPow2[16] = {1,    2,    4,    8,    16,   32,    64,    128,
                                  256,  512,  1024, 2048, 4096, 8192, 16384, 32768};

// F and F' as bytes (POP AF, EX AF,AF', snapshots, the monitors).
inline int FlagsByte(const Cpu& c) { return c.flags | c.yx; }
inline int AltFlagsByte(const Cpu& c) { return c.alt.flags | c.alt.yx; }
inline void SetFlagsByte(Cpu& c, int f) {
  c.flags = static_cast<uint8_t>(f & ~(kYF | kXF));
  c.yx = static_cast<uint8_t>(f & (kYF | kXF));
}
inline void SetAltFlagsByte(Cpu& c, int f) {
  c.alt.flags = static_cast<uint8_t>(f & ~(kYF | kXF));
  c.alt.yx = static_cast<uint8_t>(f & (kYF | kXF));
}
