#pragma once
// The built-in tone generator: a 12-bit oscillator with a 4-bit volume,
// and sampled sound written through the volume bits, both played as one
// looping second of samples (the sound image) by the host.

#include <cstdint>
#include <span>

#include "core/device_view.h"
#include "core/machine.h"
#include "core/state_bytes.h"

inline constexpr int kSliceLength = 441;  // samples of one frame: 22050 / 50
// How many slices the playback runs behind the slice the sampled path fills
// next: a slice starts playing one frame after the frame that wrote it
// (plus the device's own delay), and the playback never reaches a slice
// before it is written.
inline constexpr int kLoopLagSlices = 2;
// How far (in samples) an output may drift from where the sampled path
// expects it before it is moved back there.
inline constexpr int kFollowSlack = 2 * kSliceLength;

inline constexpr char kPrinterSoundFile[] = "matrixprinter3.wav";

// The WAV image: header, then rate x seconds x channels samples of 128.
void BuildSoundImage(Machine& m, int channels, int rate, double seconds);
// Once per frame, after the window events and before the real-time wait.
void SoundFrameUpdate(Machine& m);
// The first strobe of a printed line: the printer's clatter for 100 ms.
void PlayPrinterNoise(Machine& m);
// The main window closes: the looping output ends.
void StopSound(Machine& m);
// The host plays the image looped, from a few slices behind the slice index.
void StartLoop(Machine& m);
// The sample the loop starts from (and should be hearing after each sampled frame).
int LoopStart(const Machine& m);
// The 441 samples of the image's slice at the slice index (the hardware
// monitor's upper trace).
std::span<const uint8_t> ToneSlice(const Machine& m);

// The run loop's frame hook.
inline void ToneFrame(Machine& m) { SoundFrameUpdate(m); }

// The sound slot of the frame clock (frame clock div 142); past the last
// slot it shows "hiba hang" and gives the last one. Port 6 and the tape
// mark their levels there.
int SoundSlot(Machine& m);

// The tone generator in the whole-machine state: the sound image, the frame
// update's memory and the output's place in the image.
void SaveToneState(const Machine& m, StateWriter& w);
void LoadToneState(Machine& m, StateReader& r);
void CheckToneState(StagedMachine& s, StateChecker& r);

// The monitors' view: the control port ("control", port 5: the pitch's
// high bits, the interrupt and output enables, the cassette motors), the
// 12-bit "pitch", the 4-bit "volume" (port 6), the interrupt enable
// ("interrupt", port 5 bit 5), the output enable ("outEnable", bit 4) and
// the slice of the sound image the next frame fills ("slice").
DeviceView ToneView(const Machine& m);
// After a load: the host plays the image on from where the saved output stood.
void ResumeSound(Machine& m);
