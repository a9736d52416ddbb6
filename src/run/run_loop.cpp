// The run loop owns the processor. Each pass takes at most one request,
// runs one whole instruction prefix by prefix, then keeps time: the sound
// countdown after every instruction, the frame housekeeping (yield, light
// pen, sound, pacing, video interrupt) every 62500 T-states. Everything the
// loop does per instruction is inline arithmetic on the machine; the host
// is called once per frame.
//
// The loop stands above the executors and every device it drives; nothing
// below includes it.
//
// How a pass is kept cheap without changing what it does:
// - the unprefixed page (z80/xx.h), the CB page (z80/xx_cb_hot.h) and the
//   common DD and FD instructions (z80/xx_index_hot.h) run inside the loop;
//   the ED page and the rest of the prefixed pages are called;
// - a block repeat that nothing can interrupt runs its following steps as
//   one byte loop (RepeatBlock);
// - the break test is compiled in only while a break is armed, and the
//   bookkeeping of "Full Z80" (the Z80's Q) only while that is on: the loop
//   is chosen again after every host call the loop makes; the debugger's
//   breakpoints, watchpoints and trace arm the same loop, which then asks
//   it at execute breakpoints and after an instruction with a watched access;
// - the running flag, the three requests and the missing-opcode mark are
//   one word, tested once at the end of a pass; requests are taken at the
//   start of the next one, as the step order gives;
// - the interrupt request that the status register raises after every
//   instruction is only built while IFF1 = 1: with IFF1 = 0 the next pass
//   would drop it unseen, so it is built exactly at every exit instead;
// - the sound and frame tests share one unlikely branch;
// - outside the debugger's passes the opcode and its operands are read
//   through a fetch pointer into the mapped 4 KB piece PC runs in, so
//   that the next opcode is a bound test and a load, and is taken afresh
//   after every call out of the loop and every jump out of the piece;
// - PC, A, the frame clock and the instruction counter stay in registers
//   between the calls that can see them (R follows the counter; the pages
//   the loop calls or runs inline work on the machine's A, stored before
//   them and taken back after), and the
//   gate word and the status register are tested only after such a call.

#include "run/run_loop.h"

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

#include "core/cpu.h"
#include "core/host.h"
#include "debug/debugger.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "video/light_pen.h"
#include "z80/executors.h"
#include "z80/stack.h"
#include "z80/xx.h"
#include "z80/xx_cb_hot.h"
#include "z80/xx_index_hot.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kHalt = 0x76;
constexpr int kFramePeriodMs = 20;
constexpr int kNmiVector = 0x0066, kMode1Vector = 0x0038;

// The loop's helpers are lambdas on its registers; one of them left as a
// call would move PC, the clock and the counter into memory for the whole
// loop.
#define KV_LOOP_INLINE __attribute__((always_inline))

// The gate word: running flag 1 and nothing else set reads as 1.
static_assert(offsetof(Cpu, resetRequest) == offsetof(Cpu, running) + 1 &&
              offsetof(Cpu, intRequest) == offsetof(Cpu, running) + 2 &&
              offsetof(Cpu, nmiRequest) == offsetof(Cpu, running) + 3 &&
              offsetof(Cpu, missedOp) == offsetof(Cpu, running) + 4 &&
              offsetof(Cpu, soundSet) == offsetof(Cpu, running) + 5 &&
              offsetof(Cpu, gateSpare) == offsetof(Cpu, running) + 6 && sizeof(Cpu::gateSpare) == 2);
inline uint64_t Gate(const Cpu& c) {
  uint64_t g;
  std::memcpy(&g, &c.running, sizeof g);
  return g;
}
constexpr uint64_t kRunningOnly = 1;

// The fetch pointer's piece: a mapped 4 KB piece but its last two bytes,
// so that an unprefixed instruction (at most 3 bytes) that starts in it
// ends in it. kNoPc as a bound holds no PC the loop can have.
constexpr int kLongest = 3;
constexpr int kPieceSpan = 0x1000 - (kLongest - 1);
constexpr int kNoPc = INT_MIN;

// The byte and the little-endian word at host address base + a + off.
inline __attribute__((always_inline)) const uint8_t* HostAt(uintptr_t base, intptr_t a, int off) {
  return reinterpret_cast<const uint8_t*>(base + static_cast<uintptr_t>(a + off));
}
inline __attribute__((always_inline)) uint8_t ByteAt(uintptr_t base, intptr_t a, int off = 0) {
  return *HostAt(base, a, off);
}
inline __attribute__((always_inline)) int WordAt(uintptr_t base, intptr_t a, int off) {
  return LoadWordLE(HostAt(base, a, off));
}

// If the processor sits on a HALT, the interrupt resumes after it.
void LeaveHalt(Machine& m) {
  if (MemPeek(m, m.cpu.PC) == kHalt) ++m.cpu.PC;
}

void TakeNmi(Machine& m) {
  Push16(m, m.cpu.PC);
  m.cpu.PC = kNmiVector;
  m.cpu.frameClock += 11;
  m.cpu.R += 1;
}

void TakeInterrupt(Machine& m) {
  Push16(m, m.cpu.PC);
  m.cpu.PC = kMode1Vector;
  m.cpu.frameClock += 13;
  m.cpu.R += 1;
}

// True when a reset, an NMI or a mode-1 interrupt moved PC.
bool TakeRequest(Machine& m) {
  Cpu& c = m.cpu;
  bool moved = false;
  if (c.resetRequest) {
    CpuReset(m);
    moved = true;
  } else if (c.nmiRequest) {
    LeaveHalt(m);
    c.IFF2 = c.IFF1;
    c.IFF1 = 0;
    TakeNmi(m);
    moved = true;
  } else if (c.intRequest && c.IFF1) {
    LeaveHalt(m);
    c.IFF1 = c.IFF2 = 0;
    if (c.IM == 1) {
      TakeInterrupt(m);
      moved = true;
    } else {
      m.host->Message(kImModeMessage, "", Icon::None);
      c.running = 0;
    }
  }
  c.resetRequest = c.nmiRequest = c.intRequest = 0;
  return moved;
}

// Holds the frame to its period of real time since the mark (20 ms, or
// 80 ms at "Slow"). The wait sleeps to the deadline instead of spinning;
// the sleep's late wake-up (tens of microseconds) is not carried into the
// next frame, while a frame that ran past its deadline starts the next one
// from now, its lost time not made up.
void Pace(Clock::time_point& mark, int periodMs) {
  constexpr auto kLateWake = std::chrono::milliseconds(1);
  const Clock::time_point deadline = mark + std::chrono::milliseconds(periodMs);
  Clock::time_point now = Clock::now();
  if (now < deadline) {
    std::this_thread::sleep_until(deadline);
    now = Clock::now();
  }
  mark = now - deadline < kLateWake ? deadline : now;
}

__attribute__((noinline)) void EndFrame(Machine& m, Clock::time_point& mark) {
  Cpu& c = m.cpu;
  c.cycleTotal += kFrameLength;
  m.host->Yield();
  LPENRefresh(m);
  ToneFrame(m);
  if (!m.options.fast) {
    SaaFrame(m);
    Pace(mark, m.options.slow ? 4 * kFramePeriodMs : kFramePeriodMs);
  }
  if (m.options.crtIntEnable) m.ports[kStatus] &= ~0x10;
  c.frameClock = 0;
  if (m.host->HasDeferred()) [[unlikely]] {
    // Between two frames, with the request the status register raises at
    // every exit of the loop, as a state saved after a run holds it.
    if ((m.ports[kStatus] & 0x1F) != 0x1F) c.intRequest = 1;
    m.host->BetweenFrames();
  }
}

// The countdown ran out: reload it, and raise the sound interrupt when enabled.
__attribute__((noinline)) void SoundExpired(Machine& m) {
  m.cpu.soundCountdown = SoundReload(m);
  if (m.options.soundIntEnabled && (m.ports[5] & 0x20)) m.ports[kStatus] &= ~0x10;
}

// PC and the counter as the loop holds them; PC may stand 0x10000 off its
// value until it is stored (the fetch masks instead of wrapping it).
bool AddressHit(const Machine& m, int pc) { return m.breaks.onAddress && (pc & 0xFFFF) == m.breaks.address; }

bool BreakHit(const Machine& m, int pc, int32_t instructions) {
  return AddressHit(m, pc) || (m.breaks.onCount && instructions == m.breaks.count);
}

// The debugger looks before the instruction at an execute breakpoint, and
// before every instruction while it traces or steps out.
bool DebuggerLooks(const Machine& m, int pc) {
  const Watches& w = m.watches;
  return m.breaks.debugger && (w.everyStep || (!w.execute.empty() && w.execute[pc & 0xFFFF]));
}

// The steps after the first, while a prefix names the next page. Returns
// the frame clock noted before the last step (a missing opcode's reset
// restarts the frame clock).
__attribute__((noinline)) int32_t PrefixSteps(Machine& m) {
  Cpu& c = m.cpu;
  int32_t t0 = c.frameClock;
  while (c.prefix != Prefix::None) {
    t0 = c.frameClock;
    switch (c.prefix) {
      case Prefix::None: break;
      case Prefix::CB: c.opcode = MemRead(m, c.PC); xxCB(m); break;
      case Prefix::ED: c.opcode = MemRead(m, c.PC); xxED(m); break;
      case Prefix::DD: c.opcode = MemRead(m, c.PC); xxDD(m); break;
      case Prefix::FD: c.opcode = MemRead(m, c.PC); xxFD(m); break;
      case Prefix::DDCB: c.opcode = MemPeek(m, c.PC + 1); xxDDCB(m); break;
      case Prefix::FDCB: c.opcode = MemPeek(m, c.PC + 2); xxFDCB(m); break;
    }
  }
  return t0;
}

// Step 7 as written: the status register raises the interrupt request
// whatever IFF1 says. Built at every exit, so the state a host sees is exact.
inline void RaisePendingInterrupt(Machine& m) {
  if ((m.ports[kStatus] & 0x1F) != 0x1F) m.cpu.intRequest = 1;
}

// What one RunLoop call carries from pass to pass.
struct Run {
  Clock::time_point mark{};  // the epoch: the first frame of a call does not wait
  bool firstPass = true;
  bool requested = false;  // a request waits for the next pass
};

// The end of a pass as the steps give it, for every pass that the gate
// word stops (a stop, a request, a missing opcode, a countdown set from
// inside the instruction). True to go on.
__attribute__((noinline)) bool EndPass(Machine& m, Run& run, int32_t t0) {
  Cpu& c = m.cpu;
  c.PC &= 0xFFFF;
  if (c.R > 255) c.R -= 256;
  c.soundSet = 0;
  c.soundCountdown -= c.frameClock - t0;
  if (c.soundCountdown < 1) SoundExpired(m);
  if (c.frameClock > kFrameLength) EndFrame(m, run.mark);
  RaisePendingInterrupt(m);
  if (c.missedOp) {
    // A missing opcode reset the machine: let the host run its events
    // (Stop, closing the window, signals) before going on.
    m.host->Yield();
    c.missedOp = 0;
  }
  run.requested = c.resetRequest | c.nmiRequest | c.intRequest;
  return c.running == 1;
}

// Passes until the loop must stop or a host call may have changed what the
// loop is to test. True to go on (with the loop chosen again).
//
// PC, the frame clock and the instruction counter live in registers here
// (see z80/xx.h for why) and are stored to the machine before every call
// that may read them (a request's entry, a prefixed page, a port, the frame
// and sound events, every exit) and taken back after it. R is not counted
// here at all: it moves with the counter, one per instruction, so the loop
// keeps their difference (`rBase`) and works R out when it stores. Between
// those calls nothing but the unprefixed page runs, and it cannot change
// the gate word, the status register or IFF1, so the gate and the status
// register are tested only after such a call.
//
// Inside this function the sound countdown is a deadline on the frame
// clock, so that one test per pass covers the countdown and the frame end;
// it is stored with the rest. The deadline is taken again from the machine
// whenever anything but an instruction's T-states moved the clock or the
// countdown. The same test sends a pass that must end as after a call (the
// first, and one that took a request) to the slow path: `next` is set below
// any clock for it.
//
// The hot pass is the few lines from `pass` to its `goto pass`; every other
// way through a pass leaves it by a jump and comes back by one.
template <bool kArmed, bool kFull>
bool Passes(Machine& m, Run& runArg) {
  Cpu& c = m.cpu;
  // The run's marks are reached through the machine: the reference itself,
  // live through the whole loop, would hold a register that PC, the clock,
  // the counter or the machine need more.
  c.loop.run = &runArg;
  auto theRun = [&c]() KV_LOOP_INLINE -> Run& { return *static_cast<Run*>(c.loop.run); };
  // A prefix left pending by a host (the loop itself always ends a pass on
  // the unprefixed page) is taken like a request.
  bool firstPass = theRun().firstPass;
  const bool requested = theRun().requested || c.prefix != Prefix::None;
  theRun().firstPass = false;
  constexpr int32_t kAtOnce = INT32_MIN;  // a `next` that every clock reaches
  // In registers: PC, the frame clock, the counter. The marks that only the
  // event and the calls read stay in the machine (Cpu::loop): kept in
  // registers too, they would push the three into memory.
  // PC is as wide as a pointer, so that it indexes the fetch pointer as it is.
  intptr_t pc = 0;
  int32_t clock = 0;
  uint32_t count = 0;
  // A too: nearly every instruction reads it after the last one wrote it,
  // and a round trip through memory would sit on that chain.
  uint8_t regA = 0;
  int32_t& deadline = c.loop.deadline;  // the countdown runs out at `deadline`
  int32_t& next = c.loop.next;          // the first event
  uint32_t& rBase = c.loop.rBase;       // R = rBase + count once the pass's instruction is done
  uint8_t& entry = c.loop.entry;        // this pass ends as after a call
  int32_t t0 = 0;                       // the clock before the pass's instruction
  [[maybe_unused]] int at = 0;          // where the instruction starts, for the watchpoints' words
  entry = 1;
  int len = 1, t = 4;                         // its length and T-states (xx_ops.h)
  int last = 0;                               // t of the instruction that reached an event
  int d = 0;                                  // the byte after an indexed opcode, signed
  // The fetch pointer (outside the debugger's passes): while PC lies in
  // [lo, bound) the opcode is the host byte at base + PC and so are its
  // operands at base + PC + 1 and + 2. [lo, bound) is a mapped 4 KB piece
  // but its last two bytes, so that every instruction that starts there
  // ends there; PC leaves it only upwards unless a jump sets it, so the
  // next opcode of one that moved on by its length needs the bound alone.
  // Elsewhere (a piece without a map entry, the last bytes of a piece, PC
  // out of 0..0xFFFF) the fetch reads the instruction's bytes through the
  // decoder into `window` and the bounds hold no PC: every instruction
  // there takes the fetch afresh. The pointer is live memory, so a store
  // into the next opcode acts at once; it is taken again after every call
  // out of the loop (a port may change the map, a host the watches).
  uintptr_t base = 0;
  intptr_t lo = kNoPc, bound = kNoPc;
  uint8_t window[kLongest];
#define KV_AT(x) &&op_##x,
#define KV_AT16(hi)                                                                                              \
  KV_AT(hi##0) KV_AT(hi##1) KV_AT(hi##2) KV_AT(hi##3) KV_AT(hi##4) KV_AT(hi##5) KV_AT(hi##6) KV_AT(hi##7) \
  KV_AT(hi##8) KV_AT(hi##9) KV_AT(hi##A) KV_AT(hi##B) KV_AT(hi##C) KV_AT(hi##D) KV_AT(hi##E) KV_AT(hi##F)
  static const void* const kOps[256] = {KV_AT16(0) KV_AT16(1) KV_AT16(2) KV_AT16(3) KV_AT16(4) KV_AT16(5)
                                            KV_AT16(6) KV_AT16(7) KV_AT16(8) KV_AT16(9) KV_AT16(A) KV_AT16(B)
                                                KV_AT16(C) KV_AT16(D) KV_AT16(E) KV_AT16(F)};
#undef KV_AT16
#undef KV_AT
  auto takeDeadline = [&]() KV_LOOP_INLINE { deadline = clock + c.soundCountdown; };
  auto nextEvent = [&]() KV_LOOP_INLINE { next = deadline < kFrameLength + 1 ? deadline : kFrameLength + 1; };
  // `done`: the pass's instruction has run (and counted R).
  auto store = [&](int32_t mark, bool done) KV_LOOP_INLINE {
    c.PC = pc & 0xFFFF;
    c.A = regA;
    c.frameClock = clock;
    c.R = static_cast<int>((rBase + count - (done ? 0 : 1)) & 0xFF);
    c.instructions = static_cast<int32_t>(count);
    c.soundCountdown = deadline - mark;
  };
  auto load = [&](bool done) KV_LOOP_INLINE {
    pc = c.PC;
    regA = c.A;
    clock = c.frameClock;
    count = static_cast<uint32_t>(c.instructions);
    rBase = static_cast<uint32_t>(c.R) - count + (done ? 0 : 1);
  };
  // A break stops before the instruction; the first pass of a run goes
  // ahead so that Run from a break point moves on. The loop's registers
  // come as arguments: a lambda that captures them by reference and is
  // built without being called (it is, outside the debugger's passes) would
  // keep them in memory.
  auto breakHere = [&m, &c, &firstPass](auto& store, int pc, uint32_t count, int32_t clock) KV_LOOP_INLINE {
    if (!firstPass && BreakHit(m, pc, static_cast<int32_t>(count))) {
      store(clock, true);
      m.breaks.stop = AddressHit(m, pc) ? BreakStop::Address : BreakStop::Count;
      c.running = 0;
      RaisePendingInterrupt(m);
      return true;
    }
    if (DebuggerLooks(m, pc)) [[unlikely]] {
      store(clock, true);
      if (DebugBeforeInstruction(m, firstPass)) {
        m.breaks.stop = BreakStop::Debugger;
        c.running = 0;
        RaisePendingInterrupt(m);
        return true;
      }
    }
    firstPass = false;
    m.watches.pending = 0;  // what the host touched between instructions is no watch hit
    return false;
  };
  // "Full Z80" keeps the Z80's Q after every instruction (z80/alu.h, SetYX).
  auto keepQ = [&]() KV_LOOP_INLINE {
    if constexpr (kFull) {
      c.Q = c.qSet ? c.yx : 0;
      c.qSet = 0;
    }
  };

  // Operands: through the fetch pointer, or through the map for the
  // debugger, whose watches see every read.
  auto imm8 = [&](int off) KV_LOOP_INLINE -> uint8_t {
    if constexpr (kArmed)
      return Operand8(m, pc, off);
    else
      return ByteAt(base, pc, off);
  };
  auto imm16 = [&]() KV_LOOP_INLINE -> int {
    if constexpr (kArmed)
      return Operand16(m, pc);
    else
      return WordAt(base, pc, 1);
  };

  load(true);
  takeDeadline();
  // The host may have changed anything before this call (a Step runs with
  // the running flag 0): the first pass ends as after a call.
  next = kAtOnce;
  if (requested) goto requestPass;

pass:
  if constexpr (kArmed) {
    if (breakHere(store, pc, count, clock)) return false;
  }
  // The counter is 32 bits and wraps after 2^31 passes (about two hours
  // at the real speed) instead of overflowing.
  count += 1;
fetch:
  // Prefix steps charge nothing, so one mark before the first step
  // measures the whole instruction. Most instructions start and end on
  // the unprefixed page: its opcodes are labels here (kOps), and each one
  // that completes there ends with its own copy of the pass's tail, so
  // that the next opcode is fetched and jumped to without a return to a
  // shared dispatch. Only the debugger's armed passes take every
  // instruction through `pass`.
  t0 = clock;
  if constexpr (kArmed) {
    at = pc;
    goto *kOps[MemFetch(m, pc)];
  }
refetch:
  __attribute__((unused));
  // The fetch pointer taken afresh at PC (outside the debugger's passes).
  {
    pc &= 0xFFFF;
    const int off = pc & 0xFFF;
    const uint8_t* p = m.mem.page[pc >> 12];
    if (p && off < kPieceSpan) [[likely]] {
      lo = pc - off;
      bound = lo + kPieceSpan;
      base = reinterpret_cast<uintptr_t>(p) - static_cast<uintptr_t>(lo);
    } else {
      // The decoder's path, as every access there takes it; the operands
      // are read ahead, which only a watch could tell, and watches arm
      // the debugger's passes.
      window[0] = static_cast<uint8_t>(MemFetch(m, pc));
      for (int i = 1; i < kLongest; ++i) window[i] = MemInspect(m, pc + i);
      lo = bound = kNoPc;
      base = reinterpret_cast<uintptr_t>(window) - static_cast<uintptr_t>(pc);
    }
    goto *kOps[ByteAt(base, pc)];
  }

#define KV_OP(x) \
  op_##x:        \
  len = 1;       \
  t = 4;
// The next opcode while PC stays in the fetch pointer's piece; after a
// jump, or a page's step, PC may stand anywhere.
#define KV_FETCH                                                                  \
  do {                                                                            \
    if (static_cast<uintptr_t>(pc - lo) < kPieceSpan) [[likely]]                  \
      goto *kOps[ByteAt(base, pc)];                                               \
    goto refetch;                                                                 \
  } while (0)
#define KV_IMM8(off) imm8(off)
#define KV_A regA
#define KV_IMM16 imm16()
// The tail: PC and the clock move on; outside the debugger's passes the
// next event is tested and the next opcode fetched and jumped to, as
// `done`, `pass` and `fetch` would.
#define KV_NEXT                               \
  do {                                        \
    pc += len;                                \
    clock += t;                               \
    if constexpr (kArmed) {                   \
      goto done;                              \
    } else {                                  \
      keepQ();                                \
      if (clock >= next) [[unlikely]] {       \
        last = t;                             \
        goto hotEvent;                        \
      }                                       \
      count += 1;                             \
      if (len == 0) KV_FETCH;                 \
      if (pc < bound) [[likely]]              \
        goto *kOps[ByteAt(base, pc)];         \
      goto refetch;                           \
    }                                         \
  } while (0)
#define KV_LEAVE(s) goto leave##s
#define KV_FULL (kFull ? 1 : 0)
#include "z80/xx_ops.h"
#undef KV_IMM8
#undef KV_IMM16
#undef KV_A
#undef KV_OP
#undef KV_LEAVE

  // The page left these to the loop, the clock not charged yet. A
  // completed CB instruction ends with a tail of its page's own.
#define KV_PAGE_NEXT                      \
  do {                                    \
    if constexpr (kArmed) {               \
      goto done;                          \
    } else {                              \
      keepQ();                            \
      if (clock >= next) [[unlikely]]     \
        goto event;                       \
      count += 1;                         \
      KV_FETCH;                           \
    }                                     \
  } while (0)
  // The common indexed instructions are cases of a switch of their page's
  // own (z80/xx_index_hot.h), each ending with the unprefixed page's tail;
  // the page itself (xxDD, xxFD) takes every other opcode. A switch and not
  // a table of labels: every label whose address is taken is a target of
  // every computed jump of the loop, which the compilers pay for in time
  // and registers.
#define KV_INDEX_CASE(r, x, operation, l, tt) \
  case 0x##x: {                               \
    int& X = c.r;                             \
    operation;                                \
  }                                           \
    regA = c.A;                               \
    len = l;                                  \
    t = tt;                                   \
    KV_NEXT;
#define KV_INDEX_CB_CASE(r, x)              \
  case 0x##x:                               \
    t = IndexCb(m, 0x##x, IndexAt(c.r, d)); \
    len = 3;                                \
    KV_NEXT;
#define KV_IX(...) KV_INDEX_CASE(IX, __VA_ARGS__)
#define KV_IY(...) KV_INDEX_CASE(IY, __VA_ARGS__)
#define KV_IX_CB(x) KV_INDEX_CB_CASE(IX, x)
#define KV_IY_CB(x) KV_INDEX_CB_CASE(IY, x)
// The opcode after the prefix byte and the byte after it, signed, in d:
// through the fetch pointer, which reaches both (the prefix byte started
// in its piece), or through the map for the debugger.
#define KV_INDEX_FETCH                             \
  if constexpr (kArmed) {                          \
    op = IndexFetch(m, static_cast<int>(pc), d);   \
  } else {                                         \
    op = ByteAt(base, pc);                         \
    d = Signed8(ByteAt(base, pc, 1));              \
  }
  {
    static constexpr int kIndexFull = KV_FULL;
    unsigned op;
// One page: its common instructions, else the page's own step with the
// prefix pending. The page's operations work on the machine's A.
#define KV_INDEX_PAGE(CASE, CB_CASE, page) \
  c.A = regA;                              \
  KV_INDEX_FETCH;                          \
  switch (op) {                            \
    KV_INDEX_OPS(CASE)                     \
    case 0xCB:                             \
      switch (Operand8(m, pc, 2)) {        \
        KV_INDEX_CB_OPS(CB_CASE)           \
        default: break;                    \
      }                                    \
      break;                               \
    default: break;                        \
  }                                        \
  c.prefix = page;                         \
  t0 = clock;                              \
  goto prefixStep;
  leaveIndex:
    KV_INDEX_PAGE(KV_IX, KV_IX_CB, Prefix::DD)
  leaveIndexY:
    KV_INDEX_PAGE(KV_IY, KV_IY_CB, Prefix::FD)
  }
#undef KV_IX
#undef KV_IY
#undef KV_IX_CB
#undef KV_IY_CB
#undef KV_INDEX_CASE
#undef KV_INDEX_CB_CASE
#undef KV_INDEX_FETCH
#undef KV_INDEX_PAGE
#undef KV_FULL
#undef KV_NEXT
leaveBits:
  t0 = clock;
  {
    Hot h{static_cast<int>(pc), clock, 0};
    // The CB byte's fetch left its opcode in reach of the fetch pointer.
    Step step;
    c.A = regA;
    if constexpr (kArmed)
      step = CbStep(m, h);
    else
      step = CbStepOn(m, ByteAt(base, pc), h);
    regA = c.A;
    pc = h.pc;
    clock = h.clock;
    if (step == Step::Prefix) goto prefixStep;
  }
  KV_PAGE_NEXT;
leavePrefix:
  t0 = clock;
  goto prefixStep;
leaveOutOfLine:
  t0 = clock;
  goto outOfLine;
#undef KV_PAGE_NEXT
#undef KV_FETCH

done:
  // A complete instruction, the clock before it in t0.
  if constexpr (kArmed) {
    if (m.watches.pending) [[unlikely]] {
      store(t0, true);
      goto afterCall;
    }
  }
  keepQ();
  if (clock >= next) [[unlikely]] goto event;
  goto pass;

outOfLine:
  store(clock, false);
  xxOutOfLine(m);
  goto afterCall;
prefixStep:
  store(clock, false);
prefixed:
  // The first prefixed step right here, so that each prefix byte of the
  // unprefixed page jumps straight to its page; chains after it (DD CB,
  // FD CB, repeated prefixes) take the loop. The machine's counters are
  // current here (stored on every way in).
  switch (c.prefix) {
    case Prefix::CB: c.opcode = MemRead(m, c.PC); xxCB(m); break;
    case Prefix::ED:
      c.opcode = MemRead(m, c.PC);
      xxED(m);
      // A block repeat that nothing can interrupt runs its next steps
      // here, each a pass as the steps give it.
      if constexpr (!kArmed) {
        if (IsBlockRepeat(c.opcode) && c.frameClock - clock == 21 && Gate(c) == kRunningOnly &&
            !(c.IFF1 && (m.ports[kStatus] & 0x1F) != 0x1F))
          RepeatBlock(m, next > 0 ? next : 0);
      }
      break;
    case Prefix::DD: c.opcode = MemRead(m, c.PC); xxDD(m); break;
    case Prefix::FD: c.opcode = MemRead(m, c.PC); xxFD(m); break;
    default: break;
  }
  if (c.prefix != Prefix::None) t0 = PrefixSteps(m);
afterCall:
  // The machine holds the counters: the instruction ran on its state.
  // A watchpoint stops after the instruction that made the access.
  if constexpr (kArmed) {
    if (m.watches.pending) [[unlikely]] {
      if (DebugAfterInstruction(m, at)) {
        m.breaks.stop = BreakStop::Debugger;
        c.running = 0;
      }
      m.watches.pending = 0;
    }
  }
  keepQ();
  if (Gate(c) != kRunningOnly) return EndPass(m, theRun(), t0);
  load(true);
afterLoad:
  entry = 0;
  nextEvent();
  if (clock < next) goto status;
eventDue:
  store(clock, true);
  if (clock >= deadline) SoundExpired(m);
  if (clock > kFrameLength) {
    EndFrame(m, theRun().mark);
    RaisePendingInterrupt(m);
    theRun().requested = c.resetRequest | c.nmiRequest | c.intRequest;
    return c.running == 1;
  }
  takeDeadline();
  nextEvent();
status:
  // The status register raises the request only while it can be taken.
  if ((m.ports[kStatus] & 0x1F) != 0x1F && c.IFF1) [[unlikely]] {
    c.intRequest = 1;
    goto requestPass;
  }
  goto pass;

hotEvent:
  // From an opcode's own tail: its T-states were `last`. (The clock before
  // the instruction is worked back here, not there, so that the old clock
  // does not stay live beside the new one in every tail.)
  t0 = clock - last;
event:
  // An instruction of the hot path reached `next`.
  if (!entry) goto eventDue;
  store(t0, true);  // EndPass counts the instruction down from t0
  if (Gate(c) != kRunningOnly) return EndPass(m, theRun(), t0);
  load(true);
  goto afterLoad;

requestPass:
  if constexpr (kArmed) {
    if (breakHere(store, pc, count, clock)) return false;
  }
  count += 1;
  store(clock, false);
  entry = 1;
  next = kAtOnce;
  if (c.resetRequest | c.nmiRequest | c.intRequest) {
    // An entry that moved PC meets the address break (or the debugger)
    // before the handler runs; Step still takes the entry and the
    // handler's first instruction.
    const Entry kind = c.resetRequest ? Entry::Reset : c.nmiRequest ? Entry::Nmi : Entry::Interrupt;
    const bool moved = TakeRequest(m);
    load(false);
    takeDeadline();  // an entry's T-states do not count down
    if (moved && kArmed && c.running == 1) {
      if (AddressHit(m, c.PC))
        m.breaks.stop = BreakStop::Address;
      else if (m.breaks.debugger && DebugEntry(m, kind))
        m.breaks.stop = BreakStop::Debugger;
    }
    if (moved && kArmed && m.breaks.stop != BreakStop::None) {
      c.running = 0;
      t0 = clock;
      keepQ();
      store(t0, false);
      return EndPass(m, theRun(), t0);
    }
  }
  if (c.prefix != Prefix::None) {
    t0 = clock;
    if constexpr (kArmed) at = pc;
    goto prefixed;
  }
  goto fetch;
}

}  // namespace

void RunLoop(Machine& m) {
  // A run started from a host call inside another run of this machine (a
  // deferred action between frames) gives the outer run its marks back.
  const Cpu::Loop outer = m.cpu.loop;
  Run run;
  m.breaks.stop = BreakStop::None;
  run.requested = m.cpu.resetRequest | m.cpu.nmiRequest | m.cpu.intRequest;
  // Chosen again after every host call: the break and "Full Z80" change only there.
  for (;;) {
    const bool full = m.options.fullZ80;
    const bool more = m.breaks.armed ? (full ? Passes<true, true>(m, run) : Passes<true, false>(m, run))
                                     : (full ? Passes<false, true>(m, run) : Passes<false, false>(m, run));
    if (!full) m.cpu.qSet = 0;  // the marks of a run without Q are not the next instruction's
    if (!more) break;
  }
  m.cpu.loop = outer;
  m.host->RedrawMonitor();
}
