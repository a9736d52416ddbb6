// The run loop owns the processor. Each pass takes at most one request,
// runs one whole instruction prefix by prefix, then keeps time: the sound
// countdown after every instruction, the frame housekeeping (yield, light
// pen, sound, pacing, video interrupt) every 62500 T-states. Everything the
// loop does per instruction is inline arithmetic on the machine; the host
// is called once per frame.

#include "core/run_loop.h"

#include <chrono>
#include <thread>

#include "core/cpu.h"
#include "core/host.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "video/light_pen.h"
#include "z80/executors.h"
#include "z80/stack.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kHalt = 0x76;
constexpr int kFramePeriodMs = 20;
constexpr int kNmiVector = 0x0066, kMode1Vector = 0x0038;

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

void TakeRequest(Machine& m) {
  Cpu& c = m.cpu;
  if (c.resetRequest) {
    CpuReset(m);
  } else if (c.nmiRequest) {
    LeaveHalt(m);
    c.IFF2 = c.IFF1;
    c.IFF1 = 0;
    TakeNmi(m);
  } else if (c.intRequest && c.IFF1) {
    LeaveHalt(m);
    c.IFF1 = c.IFF2 = 0;
    if (c.IM == 1) {
      TakeInterrupt(m);
    } else {
      m.host->Message("IM MODE 0 or 2 not allowed!", "", Icon::None);
      c.running = 0;
    }
  }
  c.resetRequest = c.nmiRequest = c.intRequest = 0;
}

// Holds the frame to its period of real time since the mark (20 ms, or
// 80 ms at "Slow"): sleep in 10 ms slices while more than 10 ms remain,
// then busy-wait to the period.
void Pace(Clock::time_point& mark, int periodMs) {
  using ms = std::chrono::duration<float, std::milli>;
  while (ms(Clock::now() - mark).count() < periodMs - 10.0f)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  while (std::chrono::duration<double, std::ratio<1, 10000>>(Clock::now() - mark).count() < periodMs * 10.0) {
  }
  mark = Clock::now();
}

void EndFrame(Machine& m, Clock::time_point& mark) {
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
}

bool BreakHit(const Machine& m) {
  const Breaks& b = m.breaks;
  // PC may stand one past 0xFFFF until the next fetch wraps it.
  return (b.onAddress && (m.cpu.PC & 0xFFFF) == b.address) || (b.onCount && m.cpu.instructions == b.count);
}

}  // namespace

void RunLoop(Machine& m) {
  Cpu& c = m.cpu;
  Clock::time_point mark{};  // the epoch: the first frame of a call does not wait
  bool firstPass = true;
  do {
    // A break stops before the instruction; the first pass of a run goes
    // ahead so that Run from a break point moves on.
    if (m.breaks.armed && !firstPass && BreakHit(m)) {
      c.running = 0;
      break;
    }
    firstPass = false;

    // The counter is 32 bits and wraps after 2^31 passes (about two hours
    // at the real speed) instead of overflowing.
    c.instructions = static_cast<int32_t>(static_cast<uint32_t>(c.instructions) + 1u);
    if (c.resetRequest | c.nmiRequest | c.intRequest) TakeRequest(m);

    // Prefix steps charge nothing, so one mark before the first step
    // measures the whole instruction. Most instructions start and end on
    // the unprefixed page: that step goes first, outside the dispatch.
    int32_t t0 = c.frameClock;
    if (c.prefix == Prefix::None) {
      c.opcode = MemRead(m, c.PC);
      xx(m);
    }
    while (c.prefix != Prefix::None) {
      t0 = c.frameClock;  // a missing opcode's reset restarts the frame clock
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

    if (c.R > 255) c.R -= 256;

    c.soundCountdown -= c.frameClock - t0;
    if (c.soundCountdown < 1) {
      c.soundCountdown = SoundReload(m);
      if (m.options.soundIntEnabled && (m.ports[5] & 0x20)) m.ports[kStatus] &= ~0x10;
    }

    if (c.frameClock > kFrameLength) EndFrame(m, mark);

    if ((m.ports[kStatus] & 0x1F) != 0x1F) c.intRequest = 1;
  } while (c.running == 1);

  m.host->RedrawMonitor();
}
