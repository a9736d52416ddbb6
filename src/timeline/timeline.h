#pragma once
// The machine's recent history, frame by frame, and the way back into it.
//
// At the end of every frame the whole-machine state is taken (the device
// table's bytes) and packed: a keyframe every second, and for the frames
// between, the difference against the frame before. Seconds older than the
// detailed stretch are thinned to every fifth frame; a frame between two
// kept ones is reached by running the machine on from the kept one with the
// logged input, which gives the same machine because the run is exact.
// The files the machine reads (ROMs, tape, disk) are never kept: the state
// names them, and going back reads one again only when its name changed.
//
// The input log holds the keyboard matrix (keys, joystick, typed text all
// meet there) whenever it changed at a frame's end, and events that the
// matrix does not show (a cassette loaded at a frame). A frame run again
// after going back takes the logged input, so without new input the machine
// walks the same path and the recorded future stays; the first frame that
// ends on another machine than the recorded one cuts the future off there.
//
// Frame numbers count frame ends since Start (frame 0 is the machine as it
// was then). Plain C++ over the machine: the windows, tvcrun and the
// debugger use it alike.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/machine.h"
#include "timeline/frame_pack.h"

inline constexpr int kTimelineFramesPerSecond = 50;
inline constexpr int kDefaultTimelineSeconds = 60;

class Timeline {
 public:
  explicit Timeline(int seconds = kDefaultTimelineSeconds);
  ~Timeline();

  // How far back the history reaches, in seconds (at least 1).
  void SetSeconds(int seconds);
  int Seconds() const { return reach_ / kTimelineFramesPerSecond; }

  // Forgets all history; the machine as it stands is frame 0.
  void Start(Machine& m);
  bool Started() const { return !blocks_.empty(); }
  void Stop();

  // At the end of every frame (Host::WatchFrames): records the frame.
  // `changedOutside`: a command changed the machine outside the run (a
  // load, a reset) and no run from an earlier frame can get here.
  void Record(Machine& m, bool changedOutside = false);
  // In the host's yield at a frame's end, before the frame's new input:
  // a frame being run again takes its logged input. Other yields are let be.
  void FrameInput(Machine& m);
  // An input of the frame being run that the keyboard matrix does not show;
  // the caller has applied it, a run of this frame again applies it again.
  void LogEvent(std::function<void(Machine&)> event);

  // The machine as it was at the end of `frame`; empty when done, else why not.
  std::string Seek(Machine& m, int64_t frame);
  // The machine as it was when its instruction counter read `count` (at
  // most one frame ahead of now, at most the history's reach back).
  std::string RunToInstruction(Machine& m, int32_t count);
  // One instruction back.
  std::string StepBack(Machine& m);
  // To the end of the frame before the current point: the frame this one
  // started from when the machine stands inside a frame.
  std::string BackToPreviousFrame(Machine& m);

  int64_t Position() const { return position_; }  // the last frame end the machine passed
  int64_t Oldest() const;
  int64_t Newest() const { return newest_; }
  // The instruction counter at the end of `frame` (Oldest..Newest).
  int32_t InstructionsAt(int64_t frame) const;
  // Memory the history holds, in bytes.
  size_t Bytes() const;
  // Frames the machine ran again to reach a thinned frame (for the benchmarks).
  int64_t framesRunAgain = 0;

 private:
  struct Block {
    int64_t first = 0;
    int step = 1;  // kept frames: first, first + step, ...
    FramePack key;
    std::vector<FramePack> deltas;        // kept frame j+1 against kept frame j
    std::vector<int32_t> instructions;    // per frame the block covers, kept or not
    int64_t LastKept() const { return first + static_cast<int64_t>(deltas.size()) * step; }
  };
  struct Input {
    std::array<uint8_t, 16> matrix{};
    std::vector<std::function<void(Machine&)>> events;
  };
  class ReplayHost;

  // The state into `into`, in the room it already has.
  void Save(Machine& m, std::vector<uint8_t>& into);
  std::string Restore(Machine& m, const std::vector<uint8_t>& state);
  const Block* BlockOf(int64_t frame) const;
  bool Matches(int64_t frame);
  void Cut(int64_t frame);
  void Store(int64_t frame, int32_t instructions, bool barrier);
  void Trim();
  void ThinOne();
  std::string Reach(int64_t frame) const;
  // Runs frames with the logged input until Position() is `frame`, or (with
  // `count`) until the instruction counter reads it.
  void RunAgain(Machine& m, int64_t frame, const int32_t* count);

  int reach_;
  std::deque<Block> blocks_;
  std::map<int64_t, Input> log_;
  int64_t position_ = 0, newest_ = 0;
  std::vector<uint8_t> prev_, cur_;  // the state at position_, and the one being recorded
  std::array<uint8_t, 16> lastMatrix_{};
  std::vector<std::function<void(Machine&)>> pending_;  // the events of the frame being run
  bool newEvent_ = false;                               // one of them was not in the log
  FramePacker packer_;
};
