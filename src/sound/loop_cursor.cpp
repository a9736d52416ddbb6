/*
 * Feeds an output with bytes from a wrapping loop, a one-shot sound or silence. The mode picks the
 * source; the loop's bytes and position are kept while a one-shot plays.
 */
#include "sound/loop_cursor.h"

#include <algorithm>
#include <cstring>

void LoopCursor::Loop(const uint8_t* bytes, size_t size, size_t from) {
  loop_.assign(bytes, bytes + size);
  // An empty loop turns to silence, so in Loop mode the size is not 0 and the remainders below are
  // valid.
  pos_ = size ? from % size : 0;
  mode_ = size ? Mode::Loop : Mode::Silent;
}

void LoopCursor::Patch(const uint8_t* loop, size_t first, size_t count) {
  if (first >= loop_.size()) return;
  count = std::min(count, loop_.size() - first);
  std::memcpy(loop_.data() + first, loop + first, count);
}

bool LoopCursor::Follow(size_t target, size_t slack) {
  if (mode_ != Mode::Loop) return false;
  const size_t n = loop_.size();
  target %= n;
  // Distances both ways round: with n 100, position 95 and target 5 they are 90 and 10, so a slack
  // of 10 leaves the position alone.
  const size_t ahead = (pos_ + n - target) % n, behind = (target + n - pos_) % n;
  if (std::min(ahead, behind) <= slack) return false;
  pos_ = target;
  return true;
}

void LoopCursor::Once(std::vector<uint8_t> bytes) {
  once_ = std::move(bytes);
  oncePos_ = 0;
  mode_ = Mode::Once;
}

void LoopCursor::Stop() { mode_ = Mode::Silent; }

void LoopCursor::Read(uint8_t* out, size_t n) {
  while (n) {
    size_t chunk = n;
    if (mode_ == Mode::Loop) {
      chunk = std::min(n, loop_.size() - pos_);
      std::memcpy(out, loop_.data() + pos_, chunk);
      pos_ = (pos_ + chunk) % loop_.size();
    } else if (mode_ == Mode::Once && oncePos_ < once_.size()) {
      chunk = std::min(n, once_.size() - oncePos_);
      std::memcpy(out, once_.data() + oncePos_, chunk);
      oncePos_ += chunk;
    } else {
      // Also reached when a one-shot runs out in the middle of a request, filling the rest.
      std::memset(out, silence_, chunk);
    }
    out += chunk;
    n -= chunk;
  }
}
