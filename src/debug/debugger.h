#pragma once
// The debugger: breakpoints (execute at an address or range), watchpoints
// (memory read/write over a range, by Z80 address or by memory image
// offset; port in/out over a range), interrupt and NMI breaks, each with an
// optional condition, a hit count and an action (stop, or log and go on);
// the words that say why a run stopped; the preparation of Step over, Step
// out and Run to; symbols; a trace of executed instructions.
//
// It is a plain API over a Machine, for the windows, tvcrun and a remote
// protocol server alike. It costs the run loop nothing while nothing is
// armed: it arms the loop's break test (Breaks::debugger) and fills the
// maps that the memory map and the port decoder test (core/watch_state.h)
// only while a break, watch, trace or step needs them. The loop calls the
// three hooks at the end of this file; they run between instructions.
//
// Stops: a breakpoint stops before its instruction, a watchpoint after the
// instruction that made the access, an interrupt or NMI break after the
// entry, before the handler's first instruction.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "debug/expression.h"
#include "debug/symbols.h"

enum class BreakKind : uint8_t { Execute, Read, Write, Access, In, Out, Io, Interrupt, Nmi };
enum class BreakAction : uint8_t { Stop, Log };

// The words of a kind as the window and the saved list spell them: "execute",
// "read", "write", "rw", "in", "out", "io", "interrupt", "nmi".
const char* BreakKindName(BreakKind k);
std::optional<BreakKind> BreakKindFromName(const std::string& name);
bool IsMemoryKind(BreakKind k);
bool IsPortKind(BreakKind k);

// A breakpoint as the user gives it.
struct BreakRule {
  BreakKind kind = BreakKind::Execute;
  // "8000h", "LOOP", "LOOP+3", "9000h-90FFh"; a port number for the port
  // kinds; empty for interrupt and NMI breaks.
  std::string where;
  bool physical = false;  // memory kinds: `where` is a memory image offset (0..3C000h)
  std::string condition;  // empty: always
  int hits = 1;           // stop (or log) from the Nth trigger on
  BreakAction action = BreakAction::Stop;
  bool enabled = true;
  // Empty: the user's. Else the remote client that armed it ("GDB",
  // "DZRP"): it goes when the client leaves and is not kept in a saved list.
  std::string owner;
};

struct Breakpoint {
  int id = 0;
  BreakRule rule;
  int start = 0, end = 0;  // the range `where` names, inclusive
  bool named = false;      // `where` or the condition uses a symbol: moves when the symbols are loaded again
  int count = 0;           // triggers so far (the condition held)
  std::string problem;     // why a re-loaded symbol file left it disabled
  std::optional<Expression> condition;
};

enum class Entry : uint8_t { Reset, Interrupt, Nmi };

class Debugger {
 public:
  explicit Debugger(Machine& m);
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Arms a breakpoint: its id (1, 2, ...), or 0 with the reason in `error`
  // (a bad address or condition, an unknown symbol).
  int Add(const BreakRule& rule, std::string& error);
  bool Change(int id, const BreakRule& rule, std::string& error);
  bool Remove(int id);
  bool Enable(int id, bool on);
  void Clear();
  void ResetHits();
  const std::vector<Breakpoint>& List() const { return breaks_; }
  const Breakpoint* Find(int id) const;

  // An address or range as `where` spells it ("LOOP", "9000h-90FFh"), each
  // end within 0..top: empty on success, else why not.
  std::string ResolveRange(const std::string& where, int top, int& start, int& end, bool* named = nullptr);

  // Symbols: loading replaces them and moves the breakpoints set by name.
  const Symbols& symbols() const { return symbols_; }
  std::string LoadSymbols(std::string_view fileText);
  void SetSymbols(Symbols s);

  // Why the last run stopped ("breakpoint 2 at 4E20h: B==3", "write of 12h
  // to 9000h at 8007h"), and a number that grows with every stop. Covers
  // the monitor's Address and Instcount boxes too.
  std::string StopReason() const;
  uint64_t stops() const { return stops_; }
  int stopId() const { return stopId_; }  // the breakpoint that stopped the run, 0 for others
  // The access that made a watchpoint stop the run (kind, address, value); nullopt for other stops.
  const std::optional<WatchedAccess>& stopAccess() const { return stopAccess_; }
  void ClearStop();

  // Lines of the "log and go on" action (also the source of StopReason's words).
  std::function<void(const std::string&)> onLog;

  // Stepping. Each prepares the next run; the caller runs the loop (see
  // run/debug_steps.h), then calls EndRun. StepOver returns false when the
  // instruction at PC is an ordinary one: a plain Step does it.
  bool PrepareStepOver();
  void PrepareStepOut();
  void PrepareRunTo(int address);
  // Runs to whichever of two addresses comes first (`second` < 0: only `first`).
  void PrepareRunTo(int first, int second);
  void EndRun();  // the temporary breaks of a step go, whatever ended the run

  // Trace: one line per executed instruction inside start..end (inclusive),
  // kept until `limit` bytes; the caller writes it out.
  void StartTrace(int start, int end, size_t limit);
  void StopTrace();
  const std::string& trace() const { return trace_; }
  bool tracing() const { return tracing_; }

  // The run loop's hooks (through the free functions below).
  bool BeforeInstruction(bool first);
  bool AfterInstruction(int at);
  bool OnEntry(Entry e);

 private:
  struct Temp {
    enum Kind { None, Over, Out, To } kind = None;
    int address = 0, sp = 0;
    bool lastWasReturn = false;
    int address2 = -1;  // To: a second address that ends the run too
  };
  std::string Resolve(Breakpoint& b);
  void Rebuild();
  // `words` makes the text of the trigger, only when one is counted.
  template <typename Words>
  bool Trigger(Breakpoint& b, const Words& words);
  void TraceLine(int pc);
  void Stopped(int id, std::string words);

  Machine& m_;
  std::vector<Breakpoint> breaks_;
  int nextId_ = 1;
  Symbols symbols_;
  Temp temp_;
  bool tracing_ = false;
  int traceStart_ = 0, traceEnd_ = 0xFFFF;
  size_t traceLimit_ = 0;
  std::string trace_;
  std::string stopWords_;
  bool stopping_ = false;  // a stop is decided in the hook in progress
  int stopId_ = 0;
  std::optional<WatchedAccess> stopAccess_;
  uint64_t stops_ = 0;
};

// The monitor's listing line text with names: relative jumps show their
// target ("JR NZ,LOOP" or "JR NZ,8003h"), absolute operands the symbol of
// their value, the emulator traps their directive ("*BREAK"). `symbols`
// may be null.
std::string SymbolicText(Machine& m, int address, const std::string& text, int length, const Symbols* symbols);
// Listing lines as DisasmList makes them, with SymbolicText and a label
// before an instruction that has one (" 8000 LOOP: DJNZ LOOP").
std::vector<std::string> SymbolicList(Machine& m, int address, int count, const Symbols* symbols);

// The hooks the run loop calls while Breaks::debugger is set.
inline bool DebugBeforeInstruction(Machine& m, bool first) { return m.watches.debugger->BeforeInstruction(first); }
inline bool DebugAfterInstruction(Machine& m, int at) { return m.watches.debugger->AfterInstruction(at); }
inline bool DebugEntry(Machine& m, Entry e) { return m.watches.debugger->OnEntry(e); }
