#pragma once
// The Target over the machine itself: registers in m.cpu, memory through
// the page map, breakpoints and watchpoints in the machine's debugger (the
// same list the monitor, the Breakpoints window and tvcrun's --break and
// --watch fill), the runs through the debugger's stepping commands.
//
// The owner of the machine (tvcrun, the window) calls Run when runWanted()
// says so and hands the stop it reached to the session. Every motion is one
// run of the loop at full speed with the debugger's breaks armed, but the
// step over a range, which steps over one instruction (a call as a whole)
// at a time until PC leaves the range.

#include <functional>
#include <set>

#include "core/machine.h"
#include "remote/target.h"

class Debugger;

class MachineTarget : public Target {
 public:
  MachineTarget(Machine& m, Debugger& d) : m_(m), d_(d) {}

  int Register(RegPair r) const override;
  void SetRegister(RegPair r, int value) override;
  int InterruptMode() const override { return m_.cpu.IM; }
  void SetInterruptMode(int im) override { m_.cpu.IM = im; }
  bool InterruptsEnabled() const override { return m_.cpu.IFF1 != 0; }
  void EnableInterrupts(bool on) override { m_.cpu.IFF1 = m_.cpu.IFF2 = on ? 1 : 0; }
  uint8_t Peek(int address) override;
  void Poke(int address, uint8_t value) override;
  uint8_t PortRead(int port) override;
  void PortWrite(int port, uint8_t value) override;
  int AddBreakpoint(int address, const std::string& condition, std::string& error) override;
  int AddWatchpoint(int start, int length, WatchKind kind, std::string& error) override;
  bool Remove(int handle) override;
  std::vector<uint8_t> SaveState() override;
  bool LoadState(const std::vector<uint8_t>& bytes) override;
  void Resume(const Motion& motion) override;
  void Pause() override;
  bool Running() const override { return running_; }

  // For the owner. True when a client asked the machine to run and the run has not begun.
  bool runWanted() const { return wanted_; }
  bool inRun() const { return inRun_; }
  // Runs what the client asked for until it is reached, a break hits, the
  // client pauses, or the run ends for the owner's own reasons.
  void Run();
  // The machine, run by the client's wish, stood still without a reason of
  // the client's (the monitor's Stop): say so.
  void StoppedOutside();
  // The last stop.
  const Stop& stop() const { return stop_; }
  // A client connected to a running machine: its runs are the client's from now on.
  void Attach() { running_ = m_.cpu.running == 1; }
  // The client left: its breakpoints and watchpoints go (the user's stay)
  // and a machine that stands runs on.
  void Detach();

  // Set by an owner whose runs end (tvcrun): true once its run is over (the
  // last frame, a failure); the stops of such an owner that no client
  // asked for, a *BREAK trap among them, are Ended. Unset (the window),
  // such a stop is a pause.
  std::function<bool()> runOver;
  // The client's name on its breakpoints in the debugger's list.
  std::string owner = "remote";

 private:
  // True when the run is over for the owner (a trap ended it in tvcrun, a fatal error).
  bool Over(bool trapped) const;
  Stop Classify(bool over) const;
  // The stop the run that just ended reached; `goal` is the motion's own end.
  Stop Reached(bool trapped, bool goal);
  Stop RunOutOfRange();
  // True while `id` is still a point of the client's (the user may have removed or taken it over).
  bool Mine(int id) const;

  Machine& m_;
  Debugger& d_;
  std::set<int> mine_;  // the debugger's ids of the client's points
  Motion motion_;
  Stop stop_;
  bool running_ = false, wanted_ = false, inRun_ = false, paused_ = false;
};
