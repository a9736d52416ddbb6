#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a call on the window thread, so
// that `kill` or the end of a session closes the emulator the way its
// close button does. The call happens at the next event dispatch (the run
// loop's yield while the machine runs).

#include <functional>

void OnTerminationSignal(std::function<void()> handler);
