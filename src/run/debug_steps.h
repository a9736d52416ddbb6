#pragma once
// The debugger's stepping commands, each one run of the loop: for the
// monitor's buttons, tvcrun and a remote protocol server alike. Each
// returns when the run has ended (at its goal, at a break, or by Stop);
// the debugger's StopReason says which.

#include "core/machine.h"

class Debugger;

// One instruction, as the monitor's Step.
void StepInto(Machine& m, Debugger& d);
// A CALL, RST, repeating block instruction or HALT runs to the instruction
// after it; any other instruction is one Step.
void StepOver(Machine& m, Debugger& d);
// Runs until a return takes the stack above where it stands now.
void StepOut(Machine& m, Debugger& d);
// Runs until the instruction at `address` is reached.
void RunTo(Machine& m, Debugger& d, int address);
// Runs until either address is reached (`second` < 0: only `first`).
void RunTo(Machine& m, Debugger& d, int first, int second);
// Runs until a break or Stop.
void Continue(Machine& m, Debugger& d);
