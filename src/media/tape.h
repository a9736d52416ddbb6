#pragma once
// Tape signal in and out. A play file stands for the cassette: every read
// of the status register takes its next sample, so the tape runs at the
// speed the machine's program polls it. Every write to the output ports
// toggles the output level. Both directions mark the built-in sound's slots.

#include <memory>
#include <string>
#include <vector>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

inline constexpr char kDefaultTape[] = "load.wav";
inline constexpr int kTapeHeaderSize = 44;  // the WAV header the raw form skips
// The samples the deck holds at a time, whatever the play file's length.
inline constexpr size_t kTapeChunk = 16384;

// Every write to ports 0x50..0x57.
void TapeOutputToggle(Machine& m);
// The next input level for a read of the status register; advances the tape.
bool TapeInputLevel(Machine& m);
// The level the next read would give, the tape left where it is.
bool TapeNextLevel(const Machine& m);

// Makes `source` the tape, rewound; none is a silent tape.
void InsertTape(Machine& m, std::unique_ptr<TapeSource> source);
// A tape of the given samples, held in memory.
void InsertTapeSamples(Machine& m, std::vector<uint8_t> samples);

// The cassette motor (port 5 bit 6) runs and the play file has samples
// left to read: a program is loading from the tape.
bool TapeLoading(const Machine& m);
// The next input reads the play file's first sample (offset 44 of a raw file).
void TapeRewind(Machine& m);
// The next input reads sample `position` (a restored state's place): the
// file is read up to it, a chunk at a time.
void TapeWind(Machine& m, size_t position);
// The deck holds no play file: the input reads low until one is opened.
void TapeEject(Machine& m);

// The tape deck in the whole-machine state (the samples are read again by name).
void SaveTapeState(const Machine& m, StateWriter& w);
void LoadTapeState(Machine& m, StateReader& r);
void CheckTapeState(StagedMachine& s, StateChecker& r);

// The monitors' view: the play file ("playName"), the samples read since
// the rewind ("position"), the output level ("outputLevel"), and the
// cassette motors A and B ("motorA", "motorB": port 5 bits 6 and 7).
DeviceView TapeView(const Machine& m);
