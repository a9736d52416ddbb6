#pragma once
#include <cstdint>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

// A write to port 0: colours the border slots from the current frame time on.
void BorderSet(Machine& m, uint8_t value);

// The border as port 0 now holds it, in every slot of the frame (after a
// snapshot restores the ports without writing them).
void BorderRestore(Machine& m);

// The video part of the whole-machine state: CRTC, border slots, screen noise, light pen.
void SaveVideoState(const Machine& m, StateWriter& w);
void LoadVideoState(Machine& m, StateReader& r);
void CheckVideoState(StagedMachine& s, StateChecker& r);

// The monitors' view: the CRTC registers "crtc[0]".."crtc[17]" and the
// selected one ("crtc[18]"), the palette registers "palette[0]".."palette[3]"
// (ports 60h..63h), the mode's number of colours ("colours": 2, 4 or 16), and
// the border's index among the sixteen colours ("border").
DeviceView VideoView(const Machine& m);
