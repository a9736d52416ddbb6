#pragma once
// Typing text through the keyboard matrix, as a user would type it at the
// machine: each character becomes the key that carries it, pressed with
// Shift where the character needs it, held for a few frames and released
// before the next. The keys are matrix positions of the machine's own keys
// (keyboard/machine_keys), so the machine sees nothing a real keyboard could
// not give it, and no PC key map changes what is typed.
// Used by the main window's "Paste text" and by tvcrun --type.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "core/machine.h"
#include "keyboard/machine_keys.h"

// Frames a typed key is held, and the frames between its release and the
// next press; Return waits longer so a line is taken in before the next.
inline constexpr int kTypeHoldFrames = 3;
inline constexpr int kTypeGapFrames = 3;
inline constexpr int kTypeLineGapFrames = 12;

class Typist {
 public:
  // Queues UTF-8 text to be typed from the end of frame `start`, or from
  // the end of the text queued before it when that is later, so two texts
  // never mix. CR LF and a lone CR are one Return. Returns the number of
  // characters skipped because no key types them (a malformed UTF-8 byte
  // counts as one).
  int Type(std::string_view utf8, int64_t start);

  // Applies the key events due by the end of frame `frame`; call it once per
  // frame with a rising frame number.
  void Frame(Machine& m, int64_t frame);

  bool Idle() const { return events_.empty(); }

 private:
  struct Event {
    int64_t frame;
    uint8_t row, bit;
    bool down;
  };
  std::deque<Event> events_;
  int64_t end_ = 0;  // the first frame free for the next text
};
