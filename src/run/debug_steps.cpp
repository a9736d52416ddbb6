/*
 * Each command clears the last stop, gives the debugger its goal where it has one, and lets
 * RunOnce make a single call of the run loop.
 */
#include "run/debug_steps.h"

#include "debug/debugger.h"
#include "run/run_loop.h"

namespace {

// With `running` false the loop still completes one instruction, because it tests the flag only at
// a pass's end.
void RunOnce(Machine& m, Debugger& d, bool running) {
  m.cpu.running = running ? 1 : 0;
  RunLoop(m);
  d.EndRun();
}

}  // namespace

void StepInto(Machine& m, Debugger& d) {
  d.ClearStop();
  RunOnce(m, d, false);
}

void StepOver(Machine& m, Debugger& d) {
  d.ClearStop();
  RunOnce(m, d, d.PrepareStepOver());
}

void StepOut(Machine& m, Debugger& d) {
  d.ClearStop();
  d.PrepareStepOut();
  RunOnce(m, d, true);
}

void RunTo(Machine& m, Debugger& d, int address) { RunTo(m, d, address, -1); }

void RunTo(Machine& m, Debugger& d, int first, int second) {
  d.ClearStop();
  d.PrepareRunTo(first, second);
  RunOnce(m, d, true);
}

void Continue(Machine& m, Debugger& d) {
  d.ClearStop();
  RunOnce(m, d, true);
}
