#pragma once
// A remote debugging session fed any bytes, in pieces of any size, over a
// machine that runs a bounded number of instructions whenever the client
// resumes it; what the session answers is checked by `check`.

#include <cstdlib>
#include <string>

#include "debug/debugger.h"
#include "fuzz_machine.h"
#include "remote/machine_target.h"

template <class Session, class Check>
void FuzzSession(const uint8_t* data, size_t size, Check check) {
  constexpr int32_t kRunLength = 200;
  FuzzMachine& f = FuzzMachine::Get();
  Machine& m = f.m;
  SetPortElement(m, 2, 0xB0);
  Debugger debugger(m);
  MachineTarget target(m, debugger);
  int32_t limit = 0;
  target.runOver = [&] { return m.cpu.instructions >= limit; };
  Session session(target);
  session.Attached();
  std::string out;
  // The first byte says how the rest is cut into pieces, as a socket might deliver it.
  const size_t piece = size ? 1 + data[0] % 64 : 1;
  for (size_t at = size ? 1 : 0; at < size; at += piece) {
    session.Feed(data + at, std::min(piece, size - at));
    if (target.runWanted()) {
      m.cpu.instructions = 0;
      limit = kRunLength;
      m.breaks.debug = m.breaks.onCount = true;
      m.breaks.count = kRunLength;
      SetBreaks(m.breaks);
      target.Run();
    }
    if (session.awaitingStop() && !target.Running()) session.Stopped(target.stop());
    out += session.TakeOutput();
    if (session.finished()) break;
  }
  check(out);
}
