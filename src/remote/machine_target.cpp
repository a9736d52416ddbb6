#include "remote/machine_target.h"

#include "debug/debugger.h"
#include "debug/disasm.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "media/snapshot.h"
#include "run/debug_steps.h"

namespace {

// FD F3, the emulator's *BREAK trap: it ends a run.
bool TrapAt(Machine& m, int pc) { return MemPeek(m, pc) == 0xFD && MemPeek(m, pc + 1) == 0xF3; }

// An address as the debugger's list spells it: "8000h", "0C000h".
std::string Where(int address) {
  const std::string digits = Hex4(address & 0xFFFF);
  return (digits[0] > '9' ? "0" : "") + digits + "h";
}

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

uint8_t MachineTarget::Peek(int address) { return MemPeek(m_, address & 0xFFFF); }
void MachineTarget::Poke(int address, uint8_t value) { MemPoke(m_, address & 0xFFFF, value); }
uint8_t MachineTarget::PortRead(int port) { return PortIn(m_, static_cast<uint8_t>(port)); }
void MachineTarget::PortWrite(int port, uint8_t value) { PortOut(m_, static_cast<uint8_t>(port), value); }

int MachineTarget::AddBreakpoint(int address, const std::string& condition, std::string& error) {
  BreakRule s;
  s.where = Where(address);
  s.condition = condition;
  s.owner = owner;
  const int id = d_.Add(s, error);
  if (id) mine_.insert(id);
  return id;
}

int MachineTarget::AddWatchpoint(int start, int length, WatchKind kind, std::string& error) {
  static constexpr BreakKind kKinds[] = {BreakKind::Read, BreakKind::Write, BreakKind::Access};
  const int last = start + length - 1;
  if (length < 1 || start < 0 || last > 0xFFFF) {
    error = "the watched range leaves the 64 KB";
    return 0;
  }
  BreakRule s;
  s.kind = kKinds[static_cast<int>(kind) - 1];
  s.where = Where(start) + (length > 1 ? "-" + Where(last) : "");
  s.owner = owner;
  const int id = d_.Add(s, error);
  if (id) mine_.insert(id);
  return id;
}

bool MachineTarget::Mine(int id) const {
  const Breakpoint* b = mine_.count(id) ? d_.Find(id) : nullptr;
  return b && b->rule.owner == owner;
}

bool MachineTarget::Remove(int handle) {
  const bool mine = Mine(handle);
  mine_.erase(handle);
  return mine && d_.Remove(handle);
}

std::vector<uint8_t> MachineTarget::SaveState() { return SaveSnapshot(m_); }

bool MachineTarget::LoadState(const std::vector<uint8_t>& bytes) { return IsSnapshot(bytes) && LoadSnapShot(m_, bytes); }

void MachineTarget::Resume(const Motion& motion) {
  motion_ = motion;
  running_ = wanted_ = true;
  paused_ = false;
}

void MachineTarget::Pause() {
  wanted_ = false;
  if (!running_) return;
  paused_ = true;
  running_ = false;
  m_.cpu.running = 0;  // the loop stops at the end of this frame's yield
  stop_ = {StopWhy::Paused, Register(RegPair::PC), {}};
}

void MachineTarget::StoppedOutside() {
  if (!running_ || inRun_) return;
  running_ = false;
  stop_ = Classify(Over(false));
}

void MachineTarget::Detach() {
  for (int id : mine_)
    if (Mine(id)) d_.Remove(id);
  mine_.clear();
  if (!running_) Resume({});
}

bool MachineTarget::Over(bool trapped) const { return m_.fatal || (runOver && (trapped || runOver())); }

Stop MachineTarget::Classify(bool over) const {
  const int pc = Register(RegPair::PC);
  if (!paused_ && (over || m_.fatal)) return {StopWhy::Ended, pc, "the run ended"};
  return {StopWhy::Paused, pc, {}};
}

void MachineTarget::Run() {
  if (!wanted_) return;
  wanted_ = false;
  inRun_ = true;
  const bool trapped = TrapAt(m_, m_.cpu.PC);
  const auto& t = motion_.temporary;
  Stop s;
  switch (motion_.kind) {
    case Motion::Step:
      StepInto(m_, d_);
      s = Reached(trapped, true);
      break;
    case Motion::StepOut:
      StepOut(m_, d_);
      s = Reached(trapped, false);
      break;
    case Motion::StepOutOfRange: s = RunOutOfRange(); break;
    case Motion::Continue:
      if (t.empty())
        Continue(m_, d_);
      else
        RunTo(m_, d_, t[0], t.size() > 1 ? t[1] : -1);
      s = Reached(trapped, false);
      break;
  }
  inRun_ = false;
  if (!paused_) {
    stop_ = s;
    running_ = false;
  }
}

// What ended the run: a break of the debugger's list (the client's or the
// user's), the monitor's address break, the motion's own end, or none of
// these (the owner's end, the user's Stop). `stepped`: the run was one
// instruction, and its end is the goal.
Stop MachineTarget::Reached(bool trapped, bool stepped) {
  const int pc = Register(RegPair::PC);
  if (m_.breaks.stop == BreakStop::Debugger) {
    const Breakpoint* b = d_.stopId() ? d_.Find(d_.stopId()) : nullptr;
    if (!b) return {StopWhy::Step, pc, d_.StopReason()};  // a step's own end: step over, run to, step out
    const auto& x = d_.stopAccess();
    if (x && !x->physical && IsMemoryKind(b->rule.kind)) {
      const StopWhy why = b->rule.kind == BreakKind::Access ? StopWhy::WatchAccess
                          : b->rule.kind == BreakKind::Read ? StopWhy::WatchRead
                                                            : StopWhy::WatchWrite;
      return {why, x->address, d_.StopReason(), x->kind == Access::Write};
    }
    return {StopWhy::Breakpoint, pc, d_.StopReason()};
  }
  if (m_.breaks.stop == BreakStop::Address) return {StopWhy::Breakpoint, pc, d_.StopReason()};
  if (stepped) return Over(trapped) ? Classify(true) : Stop{StopWhy::Step, pc, {}};
  // Nothing of the client's ends this run: it is the owner's end, or the user's stop.
  return Classify(runOver != nullptr);
}

// Steps over one instruction at a time (a call, a block repeat, as one)
// until PC leaves start..end-1.
Stop MachineTarget::RunOutOfRange() {
  for (;;) {
    const bool trapped = TrapAt(m_, m_.cpu.PC);
    StepOver(m_, d_);
    // A call stepped over ends at its return address: the step's own end, not a stop.
    const bool own = m_.breaks.stop == BreakStop::Debugger && d_.stopId() == 0;
    if (paused_ || Over(trapped) || (m_.breaks.stop != BreakStop::None && !own)) return Reached(trapped, false);
    const int pc = Register(RegPair::PC);
    if (pc < motion_.start || pc >= motion_.end) return {StopWhy::Step, pc, {}};
  }
}
