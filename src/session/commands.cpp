/*
 * Runs a command at once, or defers it through the host while the running flag is 1.
 */
#include "session/commands.h"

#include "core/host.h"

void AtFrameBoundary(Machine& m, std::function<void()> command) {
  if (m.cpu.running == 1)
    m.host->Defer(std::move(command));
  else
    command();
}
