/*
 * Carries out a client's wishes on the machine in two halves: Resume and Pause record what is
 * wanted, and Run, called by the machine's owner, does the running. `wanted_` holds from Resume
 * until Run picks the motion up, `running_` until a stop is known, and `inRun_` while Run is on
 * the stack. Run chooses the cheapest way that can still see the motion's goal, and the stop it
 * ends with goes to `stop_` unless Pause has already written one there.
 */
#include "run/machine_target.h"

#include "hw/memory.h"
#include "hw/ports.h"
#include "media/snapshot.h"
#include "run/run_loop.h"

namespace {

// FD F3, the emulator's *BREAK trap: it ends a run.
bool TrapAt(Machine& m, int pc) { return MemPeek(m, pc) == 0xFD && MemPeek(m, pc + 1) == 0xF3; }

}  // namespace

int MachineTarget::Register(RegPair r) const {
  const Cpu& c = m_.cpu;
  switch (r) {
    case RegPair::AF: return c.A << 8 | FlagsByte(c);
    case RegPair::BC: return c.B << 8 | c.C;
    case RegPair::DE: return c.D << 8 | c.E;
    case RegPair::HL: return c.H << 8 | c.L;
    case RegPair::SP: return c.SP & 0xFFFF;
    case RegPair::PC: return c.PC & 0xFFFF;
    case RegPair::IX: return c.IX;
    case RegPair::IY: return c.IY;
    case RegPair::AF2: return c.alt.A << 8 | AltFlagsByte(c);
    case RegPair::BC2: return c.alt.B << 8 | c.alt.C;
    case RegPair::DE2: return c.alt.D << 8 | c.alt.E;
    case RegPair::HL2: return c.alt.H << 8 | c.alt.L;
    case RegPair::IR: return c.I << 8 | (c.R & 0xFF);
  }
  return 0;
}

// Values are cut to 16 bits: 0x12345 sets BC to 0x2345, B = 0x23 and C = 0x45.
void MachineTarget::SetRegister(RegPair r, int value) {
  Cpu& c = m_.cpu;
  const uint8_t hi = static_cast<uint8_t>(value >> 8 & 0xFF), lo = static_cast<uint8_t>(value & 0xFF);
  value &= 0xFFFF;
  switch (r) {
    case RegPair::AF: c.A = hi; SetFlagsByte(c, lo); break;
    case RegPair::BC: c.B = hi; c.C = lo; break;
    case RegPair::DE: c.D = hi; c.E = lo; break;
    case RegPair::HL: c.H = hi; c.L = lo; break;
    case RegPair::SP: c.SP = value; break;
    case RegPair::PC: c.PC = value; break;
    case RegPair::IX: c.IX = value; break;
    case RegPair::IY: c.IY = value; break;
    case RegPair::AF2: c.alt.A = hi; SetAltFlagsByte(c, lo); break;
    case RegPair::BC2: c.alt.B = hi; c.alt.C = lo; break;
    case RegPair::DE2: c.alt.D = hi; c.alt.E = lo; break;
    case RegPair::HL2: c.alt.H = hi; c.alt.L = lo; break;
    case RegPair::IR: c.I = hi; c.R = lo; break;
  }
}

// Addresses wrap at 64 KB, so 0x10000 reads address 0.
uint8_t MachineTarget::Peek(int address) { return MemPeek(m_, address & 0xFFFF); }
void MachineTarget::Poke(int address, uint8_t value) { MemPoke(m_, address & 0xFFFF, value); }
// Only the low 8 bits of the port count: 0x1FE reaches port 0xFE.
uint8_t MachineTarget::PortRead(int port) { return PortIn(m_, static_cast<uint8_t>(port)); }
void MachineTarget::PortWrite(int port, uint8_t value) { PortOut(m_, static_cast<uint8_t>(port), value); }

bool MachineTarget::AddBreakpoint(int address, const std::string& condition, std::string& error) {
  if (!condition.empty()) {
    error = "conditions are not taken";
    return false;
  }
  // Being a set, it keeps an address added twice once, and one removal clears it.
  breakpoints_.insert(address & 0xFFFF);
  return true;
}

bool MachineTarget::RemoveBreakpoint(int address) { return breakpoints_.erase(address & 0xFFFF) > 0; }

bool MachineTarget::AddWatchpoint(int, int, WatchKind, std::string& error) {
  error = "no watchpoints";
  return false;
}

bool MachineTarget::RemoveWatchpoint(int, int, WatchKind) { return false; }

std::vector<uint8_t> MachineTarget::SaveState() { return SaveSnapshot(m_); }

bool MachineTarget::LoadState(const std::vector<uint8_t>& bytes) { return IsSnapshot(bytes) && LoadSnapShot(m_, bytes); }

void MachineTarget::Resume(const Motion& motion) {
  motion_ = motion;
  running_ = wanted_ = true;
  paused_ = false;
}

// May be called from inside the loop's yield as well as between runs. Clearing `wanted_` also
// cancels a Resume that Run has not picked up yet.
void MachineTarget::Pause() {
  wanted_ = false;
  if (!running_) return;
  paused_ = true;
  running_ = false;
  m_.cpu.running = 0;  // the loop stops at the end of this frame's yield
  stop_ = {StopWhy::Paused, Register(RegPair::PC), {}};
}

// Does nothing during Run, which reports its own stop.
void MachineTarget::StoppedOutside() {
  if (!running_ || inRun_) return;
  running_ = false;
  stop_ = Classify(Over(false));
}

// With the breakpoints gone, the empty motion is a plain continue that nothing of the client's can
// end.
void MachineTarget::Detach() {
  breakpoints_.clear();
  if (!running_) Resume({});
}

// A trap counts only for an owner that set `runOver`; without one, only a fatal error ends the
// run.
bool MachineTarget::Over(bool trapped) const { return m_.fatal || (runOver && (trapped || runOver())); }

// A pause wins over an ended run, and even over a fatal error.
Stop MachineTarget::Classify(bool over) const {
  const int pc = Register(RegPair::PC);
  if (!paused_ && (over || m_.fatal)) return {StopWhy::Ended, pc, "the run ended"};
  return {StopWhy::Paused, pc, {}};
}

void MachineTarget::Run() {
  if (!wanted_) return;
  wanted_ = false;
  inRun_ = true;
  Stop s;
  if (motion_.kind == Motion::Step) {
    // Looked at before the step, since PC may have moved on afterwards.
    const bool trapped = TrapAt(m_, m_.cpu.PC);
    m_.cpu.running = 0;
    RunLoop(m_);
    s = Over(trapped) ? Classify(true) : Stop{StopWhy::Step, Register(RegPair::PC), {}};
  } else if (motion_.kind == Motion::Continue && breakpoints_.empty() && motion_.temporary.empty()) {
    m_.cpu.running = 1;
    RunLoop(m_);
    // Nothing of the client's ends this run: it is the owner's end, or the user's stop.
    s = Classify(runOver != nullptr);
  } else if (const int only = OnlyAddress(); only >= 0) {
    s = RunToAddress(only);
  } else {
    s = RunByInstruction();
  }
  inRun_ = false;
  // If Pause came during the run, it has already filled `stop_` and cleared `running_`, so `s` is
  // dropped.
  if (!paused_) {
    stop_ = s;
    running_ = false;
  }
}

// A continue with one address to stop at: the run loop's own address break
// finds it at full speed. The break the monitor or tvcrun had set is put back after.
int MachineTarget::OnlyAddress() const {
  if (motion_.kind != Motion::Continue) return -1;
  std::set<int> all = breakpoints_;
  for (int t : motion_.temporary) all.insert(t & 0xFFFF);
  // The set merges a breakpoint and a temporary at the same address into one. The loop has a
  // single address slot, so one already armed by someone else sends the continue to
  // RunByInstruction.
  if (all.size() != 1 || (m_.breaks.armed && m_.breaks.onAddress)) return -1;
  return *all.begin();
}

Stop MachineTarget::RunToAddress(int address) {
  Breaks& b = m_.breaks;
  const Breaks kept = b;
  b.debug = b.onAddress = true;
  b.address = address;
  SetBreaks(b);
  m_.cpu.running = 1;
  RunLoop(m_);
  // Only the three borrowed fields go back, not the whole of `kept`, so that what the run itself
  // wrote, such as `breaks.stop`, survives.
  b.debug = kept.debug;
  b.onAddress = kept.onAddress;
  b.address = kept.address;
  SetBreaks(b);
  const int pc = Register(RegPair::PC);
  // PC anywhere else means that something other than this address ended the run.
  if (paused_ || pc != address) return Classify(runOver != nullptr);
  return {breakpoints_.count(pc) ? StopWhy::Breakpoint : StopWhy::Step, pc, {}};
}

Stop MachineTarget::RunByInstruction() {
  const int sp = Register(RegPair::SP);
  for (bool first = true;; first = false) {
    const int pc = Register(RegPair::PC);
    // Nothing is tested before the first instruction, so a continue from a breakpoint moves off it
    // instead of stopping at once.
    if (!first) {
      if (breakpoints_.count(pc)) return {StopWhy::Breakpoint, pc, {}};
      for (int t : motion_.temporary)
        if ((t & 0xFFFF) == pc) return {StopWhy::Step, pc, {}};
      // `end` is exclusive: with 0x4000 to 0x4003, PC = 0x4002 goes on and 0x4003 stops. A call
      // out of the range stops at its target.
      if (motion_.kind == Motion::StepOutOfRange && (pc < motion_.start || pc >= motion_.end))
        return {StopWhy::Step, pc, {}};
      // If SP was 0x7FF0 at the start, a RET there leaves 0x7FF2 and stops; calls made on the way
      // only bring SP back to 0x7FF0.
      if (motion_.kind == Motion::StepOut && Register(RegPair::SP) > sp) return {StopWhy::Step, pc, {}};
    }
    const bool trapped = TrapAt(m_, pc);
    // Zero makes RunLoop return after one instruction, so the tests above see each new PC and SP.
    m_.cpu.running = 0;
    RunLoop(m_);
    if (paused_ || Over(trapped)) return Classify(Over(trapped));
  }
}
