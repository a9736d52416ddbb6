// The card's sound is a simple model: square waves at the frequencies of a
// precomputed table, sample-and-hold noise, a rising sawtooth in place of
// the envelope shapes, a fixed mix of the six channels. Every rounding is
// to the nearest integer with halves to even (std::nearbyint in the
// default rounding mode), and the single-precision steps stay single.

#include "sound/saa.h"

#include <cmath>

#include "core/staged_machine.h"

namespace {

int Round(double x) { return static_cast<int>(std::nearbyint(x)); }

// Uniform in [0, 1), from a seeded xorshift: the same program makes the same noise.
double Random(Saa& s) {
  // A state of 0 would stay 0 through these shifts, so the seed has to be something else.
  uint64_t x = s.noiseState;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  s.noiseState = x;
  // The top 53 bits fill a double's precision exactly, which keeps the result below 1.
  return static_cast<double>(x >> 11) * 0x1.0p-53;
}

// Octave is at most 7 and freq at most 255, so the index ends at 2047. Octave 3 with freq 0 is
// entry 768, which is 245.
int Tone(const Saa& s, int c) { return SaaToneTable()[s.octave[c] * 256 + s.freq[c]]; }

void SetEnvelope(Saa& s, int e, uint8_t v) {
  // The shifts bind tighter than the masks. For example 0x92 sets the enable and 3-bit flags,
  // clears the other two and gives mode 1.
  s.envEnable[e] = v >> 7 & 1;
  s.envInverseRight[e] = v & 1;
  s.envExternalClock[e] = v >> 5 & 1;
  s.env3Bit[e] = v >> 4 & 1;
  s.envMode[e] = v >> 1 & 7;
}

void ClearRegisters(Saa& s) {
  s.ampLeft = s.ampRight = s.freq = s.octave = s.freqEnable = s.noiseEnable = {};
  s.envEnable = s.envInverseRight = s.envExternalClock = s.env3Bit = s.envMode = {};
  s.latch = 0;
}

}  // namespace

const std::array<int, 2048>& SaaToneTable() {
  static const std::array<int, 2048> table = [] {
    struct Octave {
      float start;
      double step;
    };
    static constexpr Octave kOctaves[8] = {{31, 30 / 255.0},     {61, 61 / 255.0},     {122, 122 / 255.0},
                                           {245, 243 / 255.2},   {489, 488 / 255.0},   {978, 972 / 255.2},
                                           {1960, 1950 / 255.2}, {3910, 15.625}};
    std::array<int, 2048> t{};
    for (int o = 0; o < 8; ++o) {
      // Step and sum are both single precision and the sum builds up entry by entry; computing
      // start + n * step in double could round some entries differently. The last octave ends at
      // 3910 + 255 * 15.625 = 7894.375, stored as 7894.
      const float step = static_cast<float>(kOctaves[o].step);
      float x = kOctaves[o].start;
      for (int n = 0; n < 256; ++n) {
        t[o * 256 + n] = Round(x);
        x = x + step;
      }
    }
    return t;
  }();
  return table;
}

void SaaWrite(Machine& m, uint8_t port, uint8_t value) {
  Saa& s = m.saa;
  // An odd port sets the register address, an even one writes to the register addressed last.
  // Addresses without a branch below are ignored.
  if (port & 1) {
    s.latch = value & 0x1F;
    return;
  }
  const int a = s.latch;
  if (a <= 0x05) {
    // Low half left, high half right: 0xF3 gives left 3 and right 15.
    s.ampLeft[a] = value & 0x0F;
    s.ampRight[a] = value >> 4;
  } else if (a >= 0x08 && a <= 0x0D) {
    s.freq[a - 8] = value;
  } else if (a >= 0x10 && a <= 0x12) {
    // One register holds two channels: 0x52 written to 0x11 gives channel 2 octave 2 and channel 3
    // octave 5.
    s.octave[2 * (a - 0x10)] = value & 7;
    s.octave[2 * (a - 0x10) + 1] = value >> 4 & 7;
  } else if (a == 0x14 || a == 0x15) {
    auto& enable = a == 0x14 ? s.freqEnable : s.noiseEnable;
    for (int c = 0; c < 6; ++c) enable[c] = value >> c & 1;
  } else if (a == 0x16) {
    s.noiseMode[0] = value & 3;
    s.noiseMode[1] = value >> 4 & 3;
  } else if (a == 0x18 || a == 0x19) {
    SetEnvelope(s, a - 0x18, value);
  } else if (a == 0x1C) {
    s.allOutEnable = value & 1;
    // Only noted here; SaaRenderChunk clears the registers when it next runs, which also wipes
    // values written between the two.
    s.resetRequest = value >> 1 & 1;
  }
}

void SaaWriteRegister(Machine& m, int reg, int value) {
  // The running program may have set an address and not yet written its data, so its latch is put
  // back afterwards.
  const uint8_t latch = m.saa.latch;
  SaaWrite(m, 0xFF, static_cast<uint8_t>(reg));
  SaaWrite(m, 0xFE, static_cast<uint8_t>(value));
  m.saa.latch = latch;
}

// Bit 0 of this register is the output enable, so its present value is written along with the
// reset bit.
void SaaCardReset(Machine& m) { SaaWriteRegister(m, 0x1C, m.saa.allOutEnable | 2); }

void SaaRenderChunk(Machine& m) {
  Saa& s = m.saa;
  if (s.resetRequest) {
    ClearRegisters(s);  // the noise modes, all out enable and the phases stay
    s.resetRequest = 0;
  }
  // A full block waits for SaaFrame to deliver it; until then no sound is made and the phases
  // stand still.
  if (s.chunks >= kSaaBlockChunks) return;
  constexpr int N = kSaaChunkPairs;
  // Zeroed, so with the output disabled the mix below comes out as a steady 128, which is silence.
  int tone[6][N] = {}, left[6][N] = {}, right[6][N] = {}, noise[2][N] = {}, env[2][N] = {};

  if (s.allOutEnable) {
    for (int g = 0; g < 2; ++g) {
      static constexpr int kRates[3] = {20000, 8000, 5000};
      // Modes 0 to 2 are fixed rates; mode 3 follows the tone of channel 0 for the first generator
      // and channel 3 for the second.
      const double rate = s.noiseMode[g] < 3 ? kRates[s.noiseMode[g]] : 2.0 * Tone(s, 3 * g);
      const double increment = rate / 11025;
      double phase = 0;
      // The two start out unequal so that the first sample of a chunk draws a fresh value. Each
      // later toggle draws another: at rate 5000 the phase grows by about 0.45 a sample, so the
      // first value is held for three samples.
      bool toggle = true, previous = false;
      int held = 0;
      for (int i = 0; i < N; ++i) {
        if (phase >= 1) {
          phase -= 1;
          toggle = !toggle;
        }
        phase += increment;
        if (toggle != previous) held = Round(255 * Random(s));
        noise[g][i] = held;
        previous = toggle;
      }
    }
    for (int c = 0; c < 6; ++c) {
      // The largest table entry, 7894, gives a step of about 0.72, so one subtraction per sample
      // is enough and the stored phase stays below 2, the bound SaaFields sets.
      const double increment = Tone(s, c) / 11000.0;
      for (int i = 0; i < N; ++i) {
        if (s.tonePhase[c] >= 1) {
          s.tonePhase[c] -= 1;
          // The level flips between 0 and 255 at each whole phase: a table value of 1100 steps by
          // 0.1 and flips about every ten samples.
          s.toneLevel[c] = static_cast<uint8_t>(255 - s.toneLevel[c]);
        }
        tone[c][i] = s.toneLevel[c];
        s.tonePhase[c] += increment;
      }
    }
    for (int e = 0; e < 2; ++e) {
      // Leaves the envelope at 0, so a channel whose envelope is enabled in this mode falls
      // silent.
      if (s.envMode[e] == 0) continue;
      if (s.envMode[e] == 1) {
        for (int i = 0; i < N; ++i) env[e][i] = 250;
        continue;
      }
      const double increment = Tone(s, e == 0 ? 1 : 4) / 11025.0;
      for (int i = 0; i < N; ++i) {
        if (s.envPhase[e] >= 1) {
          s.envPhase[e] -= 1;
          s.envLevel[e] = static_cast<uint8_t>(255 - s.envLevel[e]);
        }
        // The phase is below 1 here, so the ramp runs from 0 up to at most 250 and then starts
        // again.
        env[e][i] = Round(s.envPhase[e] * 250.0f);
        s.envPhase[e] = static_cast<float>(s.envPhase[e] + increment);
      }
    }
    for (int c = 0; c < 6; ++c) {
      // The second three channels come out slightly louder: a full tone at volume 15 is 123 with
      // 31, and 127.5 rounded to 128 with 30.
      const double divisor = c < 3 ? 31 : 30;
      const int g = c < 3 ? 0 : 1;
      for (int side = 0; side < 2; ++side) {
        const int a = side == 0 ? s.ampLeft[c] : s.ampRight[c];
        int* out = side == 0 ? left[c] : right[c];
        for (int i = 0; i < N; ++i) {
          int sample = s.freqEnable[c] ? Round(tone[c][i] / divisor * a) : 0;
          // Noise is added to the already rounded tone, so a channel can carry both; rounding once
          // at the end could give another sample.
          if (s.noiseEnable[c]) sample = Round(sample + noise[g][i] / 31.0 * a);
          out[i] = sample;
        }
      }
    }
    for (int e = 0; e < 2; ++e) {
      if (!s.envEnable[e]) continue;
      // The first envelope shapes channel 2 and the second channel 5, after tone and noise are
      // mixed. A sample of 123 under a level of 250 becomes 121.
      const int c = e == 0 ? 2 : 5;
      for (int* out : {left[c], right[c]})
        for (int i = 0; i < N; ++i) {
          const float q = static_cast<float>(out[i] / 255.0);
          out[i] = Round(env[e][i] * static_cast<double>(q));
        }
    }
  }

  uint8_t* chunk = s.block.data() + kSaaChunkBytes * s.chunks;
  for (int i = 0; i < N; ++i) {
    double l = 0, r = 0;
    for (int c = 0; c < 6; ++c) {
      l += left[c][i] / 12.0;
      r += right[c][i] / 12.0;
    }
    // Even the loudest mix fits a byte: three channels of 246 and three of 251, divided by 12, add
    // 124.25 to the 128. Left and right bytes alternate.
    chunk[2 * i] = static_cast<uint8_t>(Round(l + 128));
    chunk[2 * i + 1] = static_cast<uint8_t>(Round(r + 128));
  }
  if (s.tap) s.tap->Chunk(chunk, left, right);
  ++s.chunks;
}

void SaaFrame(Machine& m) {
  Saa& s = m.saa;
  SaaRenderChunk(m);
  if (!s.link || s.link->ReadHandshake() != kSaaRequest) return;
  // A slow emulator completes the block from the current registers.
  while (s.chunks < kSaaBlockChunks) SaaRenderChunk(m);
  // The block has to be in place before the handshake says so, or the other side could read old
  // sound.
  s.link->WriteBlock(s.block);
  s.chunks = 0;
  s.link->WriteHandshake(kSaaDelivered);
}

namespace {

// The registers as the writes left them (each within its bits), the
// synthesis state (phases below 2, the noise generator's seed) and the
// block being filled. The link is the program's, not the machine's.
template <class Io, class M>
void SaaFields(Io& io, M& m) {
  // Saving, loading and checking all run this one list, so its order and widths are the format; a
  // field added, dropped or moved changes all three together.
  auto& s = m.saa;
  io.Int(s.latch, 0, 0x1F);
  io.Bytes(s.ampLeft, 0x0F);
  io.Bytes(s.ampRight, 0x0F);
  io.Bytes(s.freq);
  io.Bytes(s.octave, 7);
  io.Bytes(s.freqEnable, 1);
  io.Bytes(s.noiseEnable, 1);
  io.Bytes(s.noiseMode, 3);
  io.Bytes(s.envEnable, 1);
  io.Bytes(s.envInverseRight, 1);
  io.Bytes(s.envExternalClock, 1);
  io.Bytes(s.env3Bit, 1);
  io.Bytes(s.envMode, 7);
  io.Flag(s.allOutEnable);
  io.Flag(s.resetRequest);
  for (auto& p : s.tonePhase) io.F64(p, 0.0, 2.0);
  io.Bytes(s.toneLevel);
  for (auto& p : s.envPhase) io.F32(p, 0.0f, 2.0f);
  io.Bytes(s.envLevel);
  io.U64(s.noiseState);
  io.Bytes(s.block);
  // The count places the next chunk inside the block, so a larger one would write past its end. A
  // full block is a valid state.
  io.Int(s.chunks, 0, kSaaBlockChunks);
}

}  // namespace

void SaveSaaState(const Machine& m, StateWriter& w) { SaaFields(w, m); }
void LoadSaaState(Machine& m, StateReader& r) { SaaFields(r, m); }
void CheckSaaState(StagedMachine& s, StateChecker& r) { SaaFields(r, s); }

DeviceView SaaView(const Machine& m) {
  const Saa& s = m.saa;
  DeviceView v;
  v.Number("latch", s.latch);
  v.Numbers("ampLeft", s.ampLeft);
  v.Numbers("ampRight", s.ampRight);
  v.Numbers("freq", s.freq);
  v.Numbers("octave", s.octave);
  v.Numbers("freqEnable", s.freqEnable);
  v.Numbers("noiseEnable", s.noiseEnable);
  v.Numbers("noiseMode", s.noiseMode);
  v.Numbers("envEnable", s.envEnable);
  v.Numbers("envMode", s.envMode);
  v.Number("allOutEnable", s.allOutEnable);
  v.Number("chunks", s.chunks);
  return v;
}
