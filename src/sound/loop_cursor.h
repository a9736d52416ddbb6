#pragma once
// What a looping sound output plays, apart from any device: a copy of a
// loop read at a wrapping position, a sound played once, or silence. The
// audio output reads it from its own thread (under its lock), tvcrun --wav
// reads it 441 samples per emulated frame, so both hear the same thing.
// Positions and sizes count bytes; a stereo user keeps them even.

#include <cstddef>
#include <cstdint>
#include <vector>

class LoopCursor {
 public:
  explicit LoopCursor(uint8_t silence = 128) : silence_(silence) {}

  // Plays a copy of `size` bytes over and over from byte `from`.
  void Loop(const uint8_t* bytes, size_t size, size_t from);
  // Bytes first..first+count-1 of the loop, read from loop[first..], were
  // rewritten; the copy takes them over whatever plays now.
  void Patch(const uint8_t* loop, size_t first, size_t count);
  // While the loop plays, moves its read position to `target` when it is
  // more than `slack` bytes away (either way round the loop). True if it moved.
  bool Follow(size_t target, size_t slack);
  // Plays a copy of `bytes` once, then silence; the loop waits.
  void Once(std::vector<uint8_t> bytes);
  void Stop();

  // The next `n` bytes of what plays.
  void Read(uint8_t* out, size_t n);

  bool looping() const { return mode_ == Mode::Loop; }
  size_t position() const { return pos_; }  // of the loop
  size_t size() const { return loop_.size(); }

 private:
  enum class Mode { Silent, Loop, Once };
  Mode mode_ = Mode::Silent;
  std::vector<uint8_t> loop_, once_;
  size_t pos_ = 0, oncePos_ = 0;
  uint8_t silence_;
};
