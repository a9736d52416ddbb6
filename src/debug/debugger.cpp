/*
 * Turns break rules, the step in progress and the trace into lookup maps that the running machine
 * tests, and decides in the hooks whether a run stops and with what words. Resolve makes a numeric
 * range and a parsed condition from a rule's text, and Rebuild derives the maps from the whole
 * list, so a change to breaks_, temp_ or tracing_ takes effect only through Rebuild. During a run
 * the hooks match the PC, the noted accesses or an entry against the list and hand matches to
 * Trigger, which counts, logs or stops. The last functions put symbol names into disassembled
 * text.
 */
#include "debug/debugger.h"

#include <algorithm>
#include <cstdio>

#include "debug/disasm.h"
#include "hw/memory.h"

namespace {

struct KindRow {
  BreakKind kind;
  const char* name;
  uint8_t access;  // the Access bits a watch of this kind tests
};
// The rows stand in the order of BreakKind, because RowOf indexes the table with the enum's value.
// Kinds with access 0 match no noted access.
constexpr KindRow kKinds[] = {
    {BreakKind::Execute, "execute", 0},
    {BreakKind::Read, "read", static_cast<uint8_t>(Access::Read)},
    {BreakKind::Write, "write", static_cast<uint8_t>(Access::Write)},
    {BreakKind::Access, "rw", static_cast<uint8_t>(Access::Read) | static_cast<uint8_t>(Access::Write)},
    {BreakKind::In, "in", static_cast<uint8_t>(Access::In)},
    {BreakKind::Out, "out", static_cast<uint8_t>(Access::Out)},
    {BreakKind::Io, "io", static_cast<uint8_t>(Access::In) | static_cast<uint8_t>(Access::Out)},
    {BreakKind::Interrupt, "interrupt", 0},
    {BreakKind::Nmi, "nmi", 0},
};

const KindRow& RowOf(BreakKind k) { return kKinds[static_cast<int>(k)]; }

// "12h", "9000h": the house's hexadecimal with its mark.
std::string H2(int v) { return Hex2(v & 0xFF) + "h"; }
// Does not mask its value as H2 does, so callers pass 16-bit addresses already cut to FFFFh.
std::string H4(int v) { return Hex4(v) + "h"; }

constexpr int kImageLast = kImageSize - 1;

// Looks only at the opcode, so a RET cc counts even when its condition fails; the caller must
// compare SP to learn whether the return was taken. The mask C7h drops the condition bits: C0h,
// C8h, D0h up to F8h all give C0h.
bool IsReturn(Machine& m, int pc) {
  const uint8_t op = MemInspect(m, pc);
  if (op == 0xC9 || (op & 0xC7) == 0xC0) return true;  // RET, RET cc
  return op == 0xED && (MemInspect(m, pc + 1) & 0xC7) == 0x45;  // RETN, RETI
}

}  // namespace

const char* BreakKindName(BreakKind k) { return RowOf(k).name; }

std::optional<BreakKind> BreakKindFromName(const std::string& name) {
  for (const KindRow& r : kKinds)
    if (name == r.name) return r.kind;
  return std::nullopt;
}

bool IsMemoryKind(BreakKind k) { return k == BreakKind::Read || k == BreakKind::Write || k == BreakKind::Access; }
bool IsPortKind(BreakKind k) { return k == BreakKind::In || k == BreakKind::Out || k == BreakKind::Io; }

// The free hook functions reach the debugger through this pointer and do not test it for null.
Debugger::Debugger(Machine& m) : m_(m) { m_.watches.debugger = this; }

// Everything that could arm the run loop is emptied before Rebuild, so the break test is off by
// the time the pointer the hooks use becomes null.
Debugger::~Debugger() {
  breaks_.clear();
  temp_ = {};
  tracing_ = false;
  Rebuild();
  m_.watches.debugger = nullptr;
}

// The range of `where` and the condition, parsed against the symbols.
std::string Debugger::Resolve(Breakpoint& b) {
  const BreakRule& s = b.rule;
  // ResolveRange only ever sets this flag, never clears it, so a breakpoint resolved again must
  // start from false.
  b.named = false;
  b.condition.reset();
  const bool entry = s.kind == BreakKind::Interrupt || s.kind == BreakKind::Nmi;
  // Entry breaks have no address: `where` is ignored and the range stays 0..0.
  if (entry) {
    b.start = b.end = 0;
  } else {
    const int top = IsPortKind(s.kind) ? 0xFF : s.physical ? kImageLast : 0xFFFF;
    if (std::string e = ResolveRange(s.where, top, b.start, b.end, &b.named); !e.empty()) return e;
  }
  if (!s.condition.empty()) {
    std::string error;
    b.condition = Expression::Parse(s.condition, &symbols_, error);
    if (!b.condition) return "condition " + s.condition + ": " + error;
    // A symbol used in the condition alone is enough to have the breakpoint resolved again when
    // the symbols change.
    b.named |= b.condition->named();
  }
  if (s.hits < 1) return "the hit count must be 1 or more";
  return {};
}

std::string Debugger::ResolveRange(const std::string& where, int top, int& start, int& end, bool* named) {
  // The first '-' always separates two ends, so it cannot mean subtraction here. "9000h-90FFh"
  // gives 9000h and 90FFh; without a dash both ends are the same text, and "8000h" covers one
  // address.
  const auto dash = where.find('-');
  const std::string first = where.substr(0, dash);
  const std::string last = dash == std::string::npos ? first : where.substr(dash + 1);
  int value[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& text = i ? last : first;
    std::string error;
    const auto e = Expression::Parse(text, &symbols_, error);
    if (!e) return text.empty() ? "an address is missing" : error;
    // The range is worked out once, when the rule is resolved, so an expression that reads machine
    // state cannot serve as an address.
    if (!e->constant()) return "the address " + text + " depends on the machine";
    const int64_t v = e->Evaluate(m_);
    if (v < 0 || v > top) return text + " is out of range (at most " + (top > 0xFFFF ? Hex2(top) + "h" : H4(top)) + ")";
    value[i] = static_cast<int>(v);
    if (named) *named |= e->named();
  }
  if (value[1] < value[0]) return "the range " + where + " ends before it starts";
  // The outputs are written only after both ends have passed, so a failed call leaves `start` and
  // `end` as they were.
  start = value[0];
  end = value[1];
  return {};
}

int Debugger::Add(const BreakRule& rule, std::string& error) {
  Breakpoint b;
  b.rule = rule;
  error = Resolve(b);
  if (!error.empty()) return 0;
  // The id is taken after the rule has resolved, so a refused rule uses up no number.
  b.id = nextId_++;
  breaks_.push_back(std::move(b));
  Rebuild();
  return breaks_.back().id;
}

bool Debugger::Change(int id, const BreakRule& rule, std::string& error) {
  auto it = std::find_if(breaks_.begin(), breaks_.end(), [id](const Breakpoint& b) { return b.id == id; });
  if (it == breaks_.end()) {
    error = "no breakpoint " + std::to_string(id);
    return false;
  }
  // The new rule is resolved in a fresh Breakpoint: if it is refused, the old one stays armed
  // unchanged; if accepted, its trigger count starts again from 0.
  Breakpoint b;
  b.rule = rule;
  b.id = id;
  error = Resolve(b);
  if (!error.empty()) return false;
  *it = std::move(b);
  Rebuild();
  return true;
}

bool Debugger::Remove(int id) {
  const auto before = breaks_.size();
  std::erase_if(breaks_, [id](const Breakpoint& b) { return b.id == id; });
  Rebuild();
  return breaks_.size() != before;
}

bool Debugger::Enable(int id, bool on) {
  for (Breakpoint& b : breaks_)
    if (b.id == id) {
      // A breakpoint with an unresolved problem cannot be switched on; the result is then false
      // although the id exists.
      b.rule.enabled = on && b.problem.empty();
      Rebuild();
      return b.rule.enabled == on;
    }
  return false;
}

void Debugger::Clear() {
  breaks_.clear();
  nextId_ = 1;
  Rebuild();
}

void Debugger::ResetHits() {
  for (Breakpoint& b : breaks_) b.count = 0;
}

// The pointer goes into breaks_, so it must not be kept across Add, Remove or Clear.
const Breakpoint* Debugger::Find(int id) const {
  for (const Breakpoint& b : breaks_)
    if (b.id == id) return &b;
  return nullptr;
}

std::string Debugger::LoadSymbols(std::string_view fileText) {
  Symbols s;
  // Parsing into a local object keeps the current symbols when the text has an error.
  if (std::string e = s.Parse(fileText); !e.empty()) return e;
  SetSymbols(std::move(s));
  return {};
}

// Breakpoints set by name follow their names; one whose name is gone is
// kept, disabled, with the reason.
void Debugger::SetSymbols(Symbols s) {
  // The new symbols must be in place first, because Resolve looks names up in symbols_.
  symbols_ = std::move(s);
  for (Breakpoint& b : breaks_) {
    // Resolve can fail before it sets `named` again, so a recorded problem also keeps a breakpoint
    // in this loop for the next load.
    if (!b.named && b.problem.empty()) continue;
    // One that was left with a problem counts as enabled, so it is armed again as soon as its name
    // resolves.
    const bool wasEnabled = b.rule.enabled || !b.problem.empty();
    b.problem = Resolve(b);
    b.rule.enabled = wasEnabled && b.problem.empty();
  }
  Rebuild();
}

// The maps the memory map, the port decoder and the run loop test, from
// the enabled breakpoints and the step in progress.
void Debugger::Rebuild() {
  Watches& w = m_.watches;
  // The first pass finds which maps are needed, the second fills them. Step over and Run to need
  // the execute map even with no breakpoint in the list.
  bool memory = false, physical = false, ports = false, execute = temp_.kind == Temp::Over || temp_.kind == Temp::To,
       any = false;
  for (const Breakpoint& b : breaks_) {
    if (!b.rule.enabled) continue;
    any = true;
    memory |= IsMemoryKind(b.rule.kind);
    physical |= IsMemoryKind(b.rule.kind) && b.rule.physical;
    ports |= IsPortKind(b.rule.kind);
    execute |= b.rule.kind == BreakKind::Execute;
  }
  // A map nobody needs becomes empty rather than all zero; BeforeInstruction tests the execute map
  // for that before indexing it.
  w.logical.assign(memory ? 0x10000 : 0, 0);
  w.physical.assign(physical ? kImageSize : 0, 0);
  w.physicalPieces.fill(0);
  w.port.fill(0);
  w.execute.assign(execute ? 0x10000 : 0, 0);
  w.offMap = 0;
  for (const Breakpoint& b : breaks_) {
    if (!b.rule.enabled) continue;
    const uint8_t bits = RowOf(b.rule.kind).access;
    // Both ends are included. Interrupt and NMI breaks pass once through here with address 0 and
    // match no branch, so they mark nothing.
    for (int a = b.start; a <= b.end; ++a) {
      if (b.rule.kind == BreakKind::Execute) {
        w.execute[a] = 1;
      } else if (IsPortKind(b.rule.kind)) {
        w.port[a] |= bits;
      } else if (IsMemoryKind(b.rule.kind) && b.rule.physical) {
        w.physical[a] |= bits;
        w.physicalPieces[a >> 12] = 1;
      } else if (IsMemoryKind(b.rule.kind)) {
        w.logical[a] |= bits;
        // One bit for each 4 KB page of the Z80 address space: a watch at 9000h has page 9 and
        // sets 0200h.
        w.offMap |= static_cast<uint16_t>(1u << (a >> 12));
      }
    }
  }
  if (temp_.kind == Temp::Over || temp_.kind == Temp::To) w.execute[temp_.address & 0xFFFF] = 1;
  if (temp_.kind == Temp::To && temp_.address2 >= 0) w.execute[temp_.address2 & 0xFFFF] = 1;
  w.memory = memory;
  w.ports = ports;
  // A trace and Step out have no single address to mark, so they need the hook at each
  // instruction.
  w.everyStep = tracing_ || temp_.kind == Temp::Out;
  w.pending = 0;
  m_.breaks.debugger = any || execute || w.everyStep;
  SetBreaks(m_.breaks);
  RefreshPageMap(m_);
}

// Clears the access of an earlier stop, so a watchpoint must store its own after this call.
void Debugger::Stopped(int id, std::string words) {
  stopping_ = true;
  stopId_ = id;
  stopWords_ = std::move(words);
  stopAccess_.reset();
  ++stops_;
}

// The condition held or there is none: count the trigger, and log or stop
// from the Nth on. True to stop; the first stop of a hook gives the words.
template <typename Words>
bool Debugger::Trigger(Breakpoint& b, const Words& where) {
  if (b.condition && !b.condition->Evaluate(m_)) return false;
  // Only triggers whose condition held are counted. With hits = 3 the first two return here, and
  // the third and every later one log or stop.
  if (++b.count < b.rule.hits) return false;
  std::string words = where();
  if (b.condition) words += ": " + b.rule.condition;
  if (b.rule.hits > 1) words += " (hit " + std::to_string(b.count) + ")";
  if (b.rule.action == BreakAction::Log) {
    if (onLog) onLog(words);
    return false;
  }
  // When several breakpoints stop at the same point, the later ones still count their trigger but
  // the first keeps its words and id.
  if (!stopping_) Stopped(b.id, std::move(words));
  stopping_ = true;
  return true;
}

// `first` marks the first instruction of a run: breakpoints at its address are passed over, so a
// run can leave the place where it last stopped. The trace still records it, with the registers as
// they are before it executes.
bool Debugger::BeforeInstruction(bool first) {
  const int pc = m_.cpu.PC & 0xFFFF;
  stopping_ = false;
  if (tracing_ && pc >= traceStart_ && pc <= traceEnd_) TraceLine(pc);
  bool stop = false;
  if (temp_.kind == Temp::Out) {
    // Out of the subroutine: a return took the stack above where it stood.
    if (!first && temp_.lastWasReturn && (m_.cpu.SP & 0xFFFF) > temp_.sp) {
      Stopped(0, "step out to " + H4(pc));
      stop = true;
    }
    // Describes the instruction about to run; the next call of this hook reads it.
    temp_.lastWasReturn = IsReturn(m_, pc);
  }
  if (stop || first || m_.watches.execute.empty() || !m_.watches.execute[pc]) return stop;
  stopping_ = false;
  // In a recursive routine an inner call can reach the same return address with a lower SP, so
  // Step over waits until SP is back at its starting value. Run to takes the address at any stack
  // depth. For Step over address2 is -1, which no PC equals.
  if ((temp_.kind == Temp::Over || temp_.kind == Temp::To) && (pc == temp_.address || pc == temp_.address2) &&
      (temp_.kind == Temp::To || (m_.cpu.SP & 0xFFFF) >= temp_.sp)) {
    Stopped(0, (temp_.kind == Temp::Over ? "step over to " : "run to ") + H4(pc));
    stop = true;
  }
  stopping_ = stop;
  for (Breakpoint& b : breaks_)
    if (b.rule.enabled && b.rule.kind == BreakKind::Execute && pc >= b.start && pc <= b.end)
      if (Trigger(b, [&] { return "breakpoint " + std::to_string(b.id) + " at " + H4(pc); })) stop = true;
  return stop;
}

bool Debugger::AfterInstruction(int at) {
  Watches& w = m_.watches;
  // `pending` can exceed what the array holds, so only the entries really stored are examined.
  const int kept = std::min(w.pending, Watches::kKept);
  bool stop = false;
  stopping_ = false;
  for (Breakpoint& b : breaks_) {
    if (!b.rule.enabled || b.rule.kind == BreakKind::Execute) continue;
    const uint8_t bits = RowOf(b.rule.kind).access;
    // One trigger per instruction and watchpoint: the first access it covers.
    for (int i = 0; i < kept; ++i) {
      const WatchedAccess& x = w.noted[i];
      const bool port = x.kind == Access::In || x.kind == Access::Out;
      // The physical flag must agree too, since 9000h as a Z80 address and 9000h as an image
      // offset are different places.
      if (!(bits & static_cast<uint8_t>(x.kind)) || port != IsPortKind(b.rule.kind) || x.physical != b.rule.physical ||
          x.address < b.start || x.address > b.end)
        continue;
      const auto words = [&] {
        std::string w;
        switch (x.kind) {
          case Access::Read: w = "read of " + H2(x.value) + " from "; break;
          case Access::Write: w = "write of " + H2(x.value) + " to "; break;
          case Access::In: w = "in of " + H2(x.value) + " from port "; break;
          case Access::Out: w = "out of " + H2(x.value) + " to port "; break;
        }
        w += port ? H2(x.address)
                  : (x.physical ? "image " : "") + (x.address > 0xFFFF ? Hex2(x.address) + "h" : H4(x.address));
        return w + " at " + H4(at & 0xFFFF);
      };
      // Read before Trigger, which sets stopping_. The access is stored afterwards because Stopped
      // clears stopAccess_.
      const bool first = !stopping_;
      if (Trigger(b, words)) {
        if (first) stopAccess_ = x;
        stop = true;
      }
      // Leaves the loop even if the condition failed or the count was not reached: a 16-bit write
      // to 9000h and 9001h is one trigger for a watch over both.
      break;
    }
  }
  return stop;
}

bool Debugger::OnEntry(Entry e) {
  // A reset has no break kind and pushes no return address to report.
  if (e == Entry::Reset) return false;
  const BreakKind kind = e == Entry::Nmi ? BreakKind::Nmi : BreakKind::Interrupt;
  // The interrupted instruction's address is the return address just pushed.
  const int from = MemInspect(m_, m_.cpu.SP & 0xFFFF) | MemInspect(m_, (m_.cpu.SP + 1) & 0xFFFF) << 8;
  bool stop = false;
  stopping_ = false;
  for (Breakpoint& b : breaks_)
    if (b.rule.enabled && b.rule.kind == kind &&
        Trigger(b, [&] { return std::string(e == Entry::Nmi ? "NMI" : "interrupt") + " accepted at " + H4(from); }))
      stop = true;
  return stop;
}

// The address and count texts are made from the CPU's present state, so they describe the stop
// only until the machine moves on; the debugger's own words were stored when it stopped.
std::string Debugger::StopReason() const {
  switch (m_.breaks.stop) {
    case BreakStop::None: return {};
    case BreakStop::Address: return "Address break at " + H4(m_.cpu.PC & 0xFFFF);
    case BreakStop::Count: return "Instcount break at " + std::to_string(m_.cpu.instructions);
    case BreakStop::Debugger: return stopWords_;
  }
  return {};
}

// stops_ is left alone, so a caller comparing the number still sees it only grow.
void Debugger::ClearStop() {
  stopWords_.clear();
  stopId_ = 0;
  stopAccess_.reset();
  m_.breaks.stop = BreakStop::None;
}

// The instructions that Step over runs through: CALL, CALL cc, RST, the
// repeating block instructions and HALT.
bool Debugger::PrepareStepOver() {
  const int pc = m_.cpu.PC & 0xFFFF;
  const uint8_t op = MemInspect(m_, pc);
  int length = 0;
  // CALL and CALL cc take 3 bytes, RST and HALT 1, the repeating block instructions 2. The mask
  // F4h accepts ED B0h to B3h and ED B8h to BBh.
  if (op == 0xCD || (op & 0xC7) == 0xC4) length = 3;
  else if ((op & 0xC7) == 0xC7 || op == 0x76) length = 1;
  else if (op == 0xED && (MemInspect(m_, pc + 1) & 0xF4) == 0xB0) length = 2;
  if (!length) return false;
  // The stop goes just behind the instruction: a CALL at 8000h ends at 8003h, and one at FFFEh
  // wraps to 0001h.
  temp_ = {Temp::Over, (pc + length) & 0xFFFF, m_.cpu.SP & 0xFFFF, false};
  Rebuild();
  return true;
}

void Debugger::PrepareStepOut() {
  temp_ = {Temp::Out, 0, m_.cpu.SP & 0xFFFF, false};
  Rebuild();
}

void Debugger::PrepareRunTo(int address) { PrepareRunTo(address, -1); }

void Debugger::PrepareRunTo(int first, int second) {
  temp_ = {Temp::To, first & 0xFFFF, 0, false, second < 0 ? -1 : second & 0xFFFF};
  Rebuild();
}

void Debugger::EndRun() {
  // A run without a step in progress needs no new maps.
  if (temp_.kind == Temp::None) return;
  temp_ = {};
  Rebuild();
}

void Debugger::StartTrace(int start, int end, size_t limit) {
  trace_.clear();
  traceStart_ = start;
  traceEnd_ = end;
  traceLimit_ = limit;
  tracing_ = true;
  Rebuild();
}

// The collected text stays available until the next StartTrace.
void Debugger::StopTrace() {
  tracing_ = false;
  Rebuild();
}

// "8000  3E 05        LD A,05            AF=05FF BC=... SP=FFFF"
void Debugger::TraceLine(int pc) {
  // DisasmLine takes its address by reference and may wrap it, so it gets a copy.
  int address = pc;
  const DisasmResult r = DisasmLine(m_, address);
  const Cpu& c = m_.cpu;
  char line[160];
  std::string bytes;
  // Four bytes at three characters each fill the 12-column field exactly.
  for (int i = 0; i < std::min(r.length, 4); ++i) bytes += Hex2(MemInspect(m_, (pc + i) & 0xFFFF)) + " ";
  std::snprintf(line, sizeof line, "%04X  %-12s%-20s AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X\n", pc,
                bytes.c_str(), SymbolicText(m_, pc, r.text, r.length, &symbols_).c_str(), c.A << 8 | FlagsByte(c),
                c.B << 8 | c.C, c.D << 8 | c.E, c.H << 8 | c.L, c.IX & 0xFFFF, c.IY & 0xFFFF, c.SP & 0xFFFF);
  const std::string_view text(line);
  // The line that would pass the limit is dropped and the notice added in its place, so the text
  // can exceed the limit by the notice. Rebuild then ends the per-instruction hook unless
  // something else needs it.
  if (trace_.size() + text.size() > traceLimit_) {
    trace_ += "trace ends here: the size limit of " + std::to_string(traceLimit_) + " bytes is reached\n";
    tracing_ = false;
    Rebuild();
    return;
  }
  trace_ += text;
}

namespace {

struct TrapRow {
  uint8_t second;
  const char* directive;
};
constexpr TrapRow kTraps[] = {{0xF0, "*INT"}, {0xF1, "*NMI"}, {0xF2, "*RESET"}, {0xF3, "*BREAK"}};

// The operand text of an address: its symbol, else four digits and "h".
std::string Named(int value, const Symbols* symbols) {
  if (symbols)
    if (const std::string* name = symbols->NameAt(value)) return *name;
  return H4(value);
}

}  // namespace

std::string SymbolicText(Machine& m, int address, const std::string& text, int length, const Symbols* symbols) {
  // Traps are recognised from the bytes in memory, before the disassembled text is looked at.
  if (MemInspect(m, address) == 0xFD)
    for (const TrapRow& t : kTraps)
      if (MemInspect(m, address + 1) == t.second) return t.directive;
  std::string t = text;
  // The disassembler writes a relative jump as "(PC+$05)", 8 characters from the bracket to its
  // end, and all 8 are replaced.
  if (const auto at = t.find("(PC+$"); at != std::string::npos && t.size() >= at + 8) {
    // The displacement is signed and counts from the next instruction: at 8000h, 05h leads to
    // 8007h and FEh back to 8000h.
    const int e = static_cast<int8_t>(MemInspect(m, address + 1));
    t.replace(at, 8, Named((address + 2 + e) & 0xFFFF, symbols));
    return t;
  }
  // An absolute operand: the last four hexadecimal digits of a 3- or 4-byte instruction with a word.
  if (symbols && length >= 3) {
    // The last two bytes may not be a word operand, so the name goes in only if the digits appear
    // in the text. DD 36 05 12 gives 1205h, but its text shows 05 and 12 apart and stays
    // unchanged.
    const int word = MemInspect(m, address + length - 2) | MemInspect(m, address + length - 1) << 8;
    const std::string digits = Hex4(word);
    if (const std::string* name = symbols->NameAt(word))
      if (const auto at = t.find(digits); at != std::string::npos) t.replace(at, 4, *name);
  }
  return t;
}

std::vector<std::string> SymbolicList(Machine& m, int address, int count, const Symbols* symbols) {
  std::vector<std::string> lines;
  for (int k = 0; k < count; ++k) {
    // Wraps `address` in place, so the printed digits and the label lookup below use the wrapped
    // value after a step past the top of memory.
    const DisasmResult r = DisasmLine(m, address);
    std::string line(1, ' ');
    line += Hex4(address);
    line += ' ';
    if (symbols)
      if (const std::string* name = symbols->NameAt(address)) line += *name + ": ";
    // The mask FCh accepts F0h to F3h, the same four second bytes as kTraps.
    const bool trap = MemInspect(m, address) == 0xFD && (MemInspect(m, address + 1) & 0xFC) == 0xF0;
    line += SymbolicText(m, address, r.text, r.length, symbols);
    lines.push_back(std::move(line));
    address += trap ? 2 : r.length;
  }
  return lines;
}
