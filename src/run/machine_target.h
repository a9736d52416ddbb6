#pragma once
// The Target over the machine itself: registers in m.cpu, memory through
// the page map, the run loop driven by the motion a client asked for.
//
// The owner of the machine (tvcrun, the window) calls Run when runWanted()
// says so and hands the stop it reached to the session. A continue with no
// breakpoint armed is one run of the loop, one with a single address to
// stop at uses the loop's address break; more breakpoints, and the range
// and step-out motions, go one instruction per pass so that the addresses,
// the range and the stack are looked at between instructions.

#include <functional>
#include <set>

#include "core/machine.h"
#include "remote/target.h"

class MachineTarget : public Target {
 public:
  explicit MachineTarget(Machine& m) : m_(m) {}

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
  bool AddBreakpoint(int address, const std::string& condition, std::string& error) override;
  bool RemoveBreakpoint(int address) override;
  bool AddWatchpoint(int start, int length, WatchKind kind, std::string& error) override;
  bool RemoveWatchpoint(int start, int length, WatchKind kind) override;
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
  // The client left: its breakpoints go and a machine that stands runs on.
  void Detach();

  // Set by an owner whose runs end (tvcrun): true once its run is over (the
  // last frame, a failure); the stops of such an owner that no client
  // asked for, a *BREAK trap among them, are Ended. Unset (the window),
  // such a stop is a pause.
  std::function<bool()> runOver;

 private:
  // True when the run is over for the owner (a trap ended it in tvcrun, a fatal error).
  bool Over(bool trapped) const;
  Stop Classify(bool over) const;
  int OnlyAddress() const;
  Stop RunToAddress(int address);
  Stop RunByInstruction();

  Machine& m_;
  std::set<int> breakpoints_;
  Motion motion_;
  Stop stop_;
  bool running_ = false, wanted_ = false, inRun_ = false, paused_ = false;
};
