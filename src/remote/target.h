#pragma once
// What a remote debugger may do to the machine: the one small interface
// both protocol servers (GDB's remote serial protocol and DeZog's DZRP)
// talk to. The servers never run the machine themselves: Resume records
// the motion the client asked for and the program that owns the machine
// runs it (tvcrun between its frames, the window from its event loop),
// then hands the server the stop.

#include <cstdint>
#include <string>
#include <vector>

// The register pairs in the order of GDB's Z80 target.
enum class RegPair : uint8_t { AF, BC, DE, HL, SP, PC, IX, IY, AF2, BC2, DE2, HL2, IR };
inline constexpr int kRegPairCount = 13;

enum class WatchKind : uint8_t { Read = 1, Write = 2, Access = 3 };

// Why the machine stopped, as both protocols can say it.
enum class StopWhy : uint8_t {
  Paused,      // the client asked (Ctrl-C, PAUSE), or the user stopped the machine
  Step,        // a step or a temporary breakpoint of a continue was reached
  Breakpoint,  // an execute breakpoint
  WatchRead,   // a watchpoint, after the instruction that read (or wrote, below)
  WatchWrite,
  WatchAccess,  // a read-or-write watchpoint; `written` says which access it was
  Ended,  // the machine's run is over (tvcrun's end, a fatal error)
};

struct Stop {
  StopWhy why = StopWhy::Paused;
  int address = 0;    // PC; for a watchpoint the watched address
  std::string words;  // said to the client where the protocol carries text
  bool written = false;  // WatchAccess: the access was a write
};

// What the client asked the machine to do next.
struct Motion {
  enum Kind : uint8_t { Continue, Step, StepOutOfRange, StepOut } kind = Continue;
  // Continue: up to two temporary breakpoints, gone at the next stop.
  std::vector<int> temporary;
  // StepOutOfRange: run until PC leaves start..end-1; StepOut: until SP rises above its value now.
  int start = 0, end = 0;
};

class Target {
 public:
  virtual ~Target() = default;

  virtual int Register(RegPair r) const = 0;
  virtual void SetRegister(RegPair r, int value) = 0;  // 16 bits; IR: I high, R low
  virtual int InterruptMode() const = 0;
  virtual void SetInterruptMode(int im) = 0;
  virtual bool InterruptsEnabled() const = 0;
  virtual void EnableInterrupts(bool on) = 0;

  // Memory as the processor sees it now; reading has no side effect.
  virtual uint8_t Peek(int address) = 0;
  virtual void Poke(int address, uint8_t value) = 0;
  virtual uint8_t PortRead(int port) = 0;
  virtual void PortWrite(int port, uint8_t value) = 0;

  // Breakpoints and watchpoints the client arms, in the one list the
  // machine's debugger keeps. Each add returns the new point's handle, or 0
  // with the reason when the machine cannot arm it (a bad condition, a
  // range past the top of memory). Remove takes only the client's own
  // points: false for a handle it did not give (or one the user removed).
  virtual int AddBreakpoint(int address, const std::string& condition, std::string& error) = 0;
  virtual int AddWatchpoint(int start, int length, WatchKind kind, std::string& error) = 0;
  virtual bool Remove(int handle) = 0;

  // The whole machine as bytes, and back; empty when not possible.
  virtual std::vector<uint8_t> SaveState() = 0;
  virtual bool LoadState(const std::vector<uint8_t>& bytes) = 0;

  // The client's wish to run; the owner of the machine runs it.
  virtual void Resume(const Motion& motion) = 0;
  // The client's wish to stop: the machine stops at the end of its frame
  // (no instruction runs after the call returns to the run loop).
  virtual void Pause() = 0;
  // True while the machine runs (or is about to, after Resume).
  virtual bool Running() const = 0;
};
