#pragma once
// The processor test vectors, shared by the two vector sets: the machine
// they run on, the opcodes the machine's processor reports as missing, and
// the named exceptions where the machine's processor differs from the
// reference cores on purpose.

#include <cstdint>
#include <cstring>
#include <functional>
#include <array>
#include <string>
#include <vector>

#include "core/cpu_state.h"
#include "core/host.h"
#include "core/machine.h"
#include "hw/ports.h"
#include "run/run_loop.h"

namespace vec {

// One processor state as both vector sets give it.
struct State {
  int A = 0, F = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  int AF_ = 0, BC_ = 0, DE_ = 0, HL_ = 0;
  int IX = 0, IY = 0, SP = 0, PC = 0, I = 0, R = 0, IM = 0, IFF1 = 0, IFF2 = 0;
  // The Z80's hidden registers, compared with "Full Z80" on only: WZ, and
  // bits 5 and 3 of Q (all that SCF and CCF read of it).
  int WZ = 0, Q = 0;
};

// The named exceptions. Each is listed here once, with its reason; the
// tests count how often each one changed an expected value or excepted a case.
enum Exception {
  kYfXf,       // YF/XF change only through POP AF, EX AF,AF' and snapshots ("Full Z80" off)
  kRCount,     // R counts once per instruction with all eight bits, prefixes not counted
  kLdRA,       // LD R,A is counted after the load, so R ends at A + 1
  kPushAF,     // PUSH AF stores F with bits 5 and 3 cleared ("Full Z80" off)
  kInPort,     // IN reads the machine's own port decoding, not the harness's byte
  kIoBlockFlags,  // INI/OUTI and their repeats take their flags from the B decrement
  kDaaRows,    // DAA outside its table's rows leaves A and CF alone
  kHaltPC,     // HALT keeps PC on its byte until an interrupt
  kMissing,    // undocumented opcodes are reported as missing unless "Full Z80" is on (case not run)
  kWz,         // MEMPTR/WZ only counts with "Full Z80" on
  kQ,          // Q (flags of the previous instruction, SCF/CCF) only counts with "Full Z80" on
  kRepeatYX,   // FUSE's repeating block steps take YF/XF as a non-repeating step; the Z80 takes PC's
  kP,          // P (LD A,I / LD A,R interrupt quirk) is not modelled
  kEi,         // there is no one-instruction delay after EI
  kTrap,       // FD F0 to FD F3 are the emulator's traps (case not run)
  kCount
};
inline constexpr const char* kExceptionNames[kCount] = {
    "YF/XF", "R count", "LD R,A", "PUSH AF F byte", "IN port value", "I/O block flags",
    "DAA outside table", "HALT PC", "missing opcode", "MEMPTR/WZ", "Q", "repeat YF/XF", "P", "EI delay",
    "emulator trap"};

struct Tally {
  int run = 0, passed = 0;
  int excepted[kCount] = {};
  std::string Report(const std::string& set) const;
};

// True when the opcode sequence (prefixes, opcode; for DD CB / FD CB the
// final opcode, the d byte skipped) is one the machine's processor reports
// as missing.
bool IsMissing(const std::vector<int>& bytes);
bool IsTrap(const std::vector<int>& bytes);
// Not run in the given setting of "Full Z80": the emulator's traps always,
// the missing opcodes with the option off.
inline bool NotRun(const std::vector<int>& bytes, bool fullZ80) {
  return IsTrap(bytes) || (!fullZ80 && IsMissing(bytes));
}
// The bytes without the DD and FD prefixes that stand before an opcode
// without an index form (the opcode then runs as if unprefixed).
std::vector<int> WithoutIdlePrefixes(const std::vector<int>& bytes);

// The machine the vectors run on: flat RAM, no ROM, no interrupt sources,
// "Full Z80" as given.
class Rig {
 public:
  explicit Rig(bool fullZ80);
  Machine m;
  HeadlessHost host;

  // Puts the registers into the machine; the port array back to its start.
  void Load(const State& s);
  State Read() const;
  // The byte the machine's port decoding answers for `port`, read on a
  // port array in its start state (then restored).
  uint8_t PortAnswer(uint8_t port);
  void RestorePorts();

 private:
  std::array<uint8_t, 256> ports_{};
  std::array<int, 19> crtc_{};
};

// Rewrites `expected` where the machine's processor differs on purpose
// and returns the exceptions (bit n = Exception n) that changed a value.
// `bytes` are the instruction's prefix and opcode bytes (the d byte left
// out), `passes` the instructions run, `inValue` the machine's answer to
// the instruction's port read and `harnessIn` the vector's (-1 when it
// reads no port). Expected memory is reached through peek and poke.
uint32_t AdjustExpected(const std::vector<int>& bytes, bool fullZ80, const State& init, int passes,
                        State& expected, int inValue, int harnessIn, const std::function<int(int)>& peek,
                        const std::function<void(int, int)>& poke);

// With "Full Z80" off the hidden registers are not compared: `got` takes
// `want`'s.
void IgnoreHidden(bool fullZ80, const State& want, State& got);

std::string Describe(const State& s);

}  // namespace vec

