#pragma once
// Gamepads as the machine's joystick, through SDL's game-controller layer
// (which names the buttons of every known pad alike: A, B, the d-pad, the
// sticks). No window and no video are needed: the pads are read when Poll
// is called, from the window's timer, never per instruction. Pads come and
// go while the program runs; the chosen one is the first or the second
// connected, in the order they were plugged in.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/joystick.h"

// The controls that can drive a joystick line: the pad's buttons, and each
// stick axis and trigger pushed one way.
enum class PadControl : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  LeftXMinus, LeftXPlus, LeftYMinus, LeftYPlus, RightXMinus, RightXPlus, RightYMinus, RightYPlus,
  LeftTrigger, RightTrigger,
  Count
};
inline constexpr int kPadControls = static_cast<int>(PadControl::Count);

// "a", "dpup", "leftx-", ... as the settings and the mapping dialog write them.
const char* PadControlName(PadControl control);
std::optional<PadControl> PadControlNamed(std::string_view name);

// Which controls press each joystick line: a bit mask of controls per line.
struct PadMapping {
  std::array<uint32_t, kJoyLines> lines{};
  bool operator==(const PadMapping&) const = default;
  // The d-pad and the left stick as directions, A and B as FIRE.
  static PadMapping Default();
  // "up=dpup,lefty-;down=...": one text for the settings; Parse refuses
  // unknown names.
  std::string Text() const;
  static std::optional<PadMapping> Parse(std::string_view text);
};

struct JoyChange {
  JoyLine line;
  bool down;
  bool operator==(const JoyChange&) const = default;
};

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Why the game-controller layer could not start; empty when it did.
  const std::string& error() const { return error_; }

  // Takes plug and unplug events, reads the chosen pad and returns the
  // lines that changed since the last poll. When the chosen pad goes (or
  // another one is chosen), the lines it held come back as released.
  std::vector<JoyChange> Poll();

  void Choose(int index);  // 0: the first connected pad, 1: the second; -1: none
  void SetMapping(const PadMapping& mapping) { mapping_ = mapping; }
  const PadMapping& mapping() const { return mapping_; }

  std::vector<std::string> Names() const;  // the connected pads, in order
  bool driving() const;                    // the chosen pad is connected
  // A control held on the chosen pad right now (for "press a button").
  std::optional<PadControl> HeldControl() const;

 private:
  struct Pad;
  uint32_t ReadControls() const;  // the chosen pad's held controls, a mask

  std::string error_;
  std::vector<std::unique_ptr<Pad>> pads_;
  int chosen_ = 0;
  PadMapping mapping_ = PadMapping::Default();
  std::array<bool, kJoyLines> held_{};
  bool started_ = false;
};
