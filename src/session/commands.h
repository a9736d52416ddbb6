#pragma once
// The machine's commands as the windows, drag and drop and both command
// lines give them.

#include <functional>

#include "core/machine.h"

// Runs `command` where the machine stands between two frames: at once when
// no run is in progress, else once the current frame's housekeeping is
// done (Host::BetweenFrames). Saving and loading the whole state go this
// way, so a state is always taken where a run can stop and go on.
void AtFrameBoundary(Machine& m, std::function<void()> command);
