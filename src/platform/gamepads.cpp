/*
 * Turns the held controls of one SDL game controller into press and release changes of the
 * joystick lines. Poll drains SDL's plug events into the list of open pads, samples the chosen pad
 * into a bit mask, tests it against each line's mask from the mapping and reports the lines whose
 * state differs from the last poll. The control table ties a control's number, its bit in the mask
 * and its settings name together, so that sampling, Text and Parse agree. HeldControl samples the
 * same way but leaves the remembered line states alone and pumps no events itself.
 */
#include "platform/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace {

// A stick counts as pushed past half way.
constexpr int kAxisThreshold = 16384;

// ReadControls looks at `button` first: 0 or more means a button, -1 sends it to `axis` and
// `sign`.
struct ControlInfo {
  const char* name;
  int button;  // SDL_GameControllerButton, or -1
  int axis;    // SDL_GameControllerAxis, or -1
  int sign;    // the direction of the axis that counts
};

// Indexed by PadControl, so the rows must stay in the enum's order: row i is also bit i of a mask.
// A stick axis takes two rows, one for each direction; a trigger takes one, since SDL reports it
// from 0 upwards.
constexpr ControlInfo kControls[kPadControls] = {
    {"a", SDL_CONTROLLER_BUTTON_A, -1, 0},
    {"b", SDL_CONTROLLER_BUTTON_B, -1, 0},
    {"x", SDL_CONTROLLER_BUTTON_X, -1, 0},
    {"y", SDL_CONTROLLER_BUTTON_Y, -1, 0},
    {"back", SDL_CONTROLLER_BUTTON_BACK, -1, 0},
    {"guide", SDL_CONTROLLER_BUTTON_GUIDE, -1, 0},
    {"start", SDL_CONTROLLER_BUTTON_START, -1, 0},
    {"leftstick", SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, 0},
    {"rightstick", SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 0},
    {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0},
    {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0},
    {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0},
    {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0},
    {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0},
    {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0},
    {"leftx-", -1, SDL_CONTROLLER_AXIS_LEFTX, -1},
    {"leftx+", -1, SDL_CONTROLLER_AXIS_LEFTX, 1},
    {"lefty-", -1, SDL_CONTROLLER_AXIS_LEFTY, -1},
    {"lefty+", -1, SDL_CONTROLLER_AXIS_LEFTY, 1},
    {"rightx-", -1, SDL_CONTROLLER_AXIS_RIGHTX, -1},
    {"rightx+", -1, SDL_CONTROLLER_AXIS_RIGHTX, 1},
    {"righty-", -1, SDL_CONTROLLER_AXIS_RIGHTY, -1},
    {"righty+", -1, SDL_CONTROLLER_AXIS_RIGHTY, 1},
    {"lefttrigger", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1},
    {"righttrigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1},
};

// DpadUp is control 11, so its bit is 0x800. The 25 controls fit a 32-bit mask; more than 32 would
// not.
constexpr uint32_t Bit(PadControl c) { return 1u << static_cast<int>(c); }

}  // namespace

// The control must be a real one: Count would index past the table.
const char* PadControlName(PadControl control) { return kControls[static_cast<int>(control)].name; }

// The match is exact, capitals included, so "A" is not found while "a" is.
std::optional<PadControl> PadControlNamed(std::string_view name) {
  for (int i = 0; i < kPadControls; ++i)
    if (name == kControls[i].name) return static_cast<PadControl>(i);
  return std::nullopt;
}

// Controls of one line are alternatives: one of them is enough to press it. SDL's Y axes grow
// downwards, hence the minus half of the left stick for Up.
PadMapping PadMapping::Default() {
  PadMapping m;
  const auto set = [&](JoyLine line, uint32_t mask) { m.lines[static_cast<int>(line)] = mask; };
  set(JoyLine::Up, Bit(PadControl::DpadUp) | Bit(PadControl::LeftYMinus));
  set(JoyLine::Down, Bit(PadControl::DpadDown) | Bit(PadControl::LeftYPlus));
  set(JoyLine::Left, Bit(PadControl::DpadLeft) | Bit(PadControl::LeftXMinus));
  set(JoyLine::Right, Bit(PadControl::DpadRight) | Bit(PadControl::LeftXPlus));
  set(JoyLine::Fire, Bit(PadControl::A) | Bit(PadControl::B));
  return m;
}

// A line without controls is still written, as "up=", and Parse reads that back as an empty mask.
std::string PadMapping::Text() const {
  std::string out;
  for (const JoyLineInfo& info : kJoyLineInfo) {
    if (!out.empty()) out += ';';
    out += std::string(info.name) + '=';
    bool first = true;
    for (int c = 0; c < kPadControls; ++c)
      if (lines[static_cast<int>(info.line)] & (1u << c)) {
        if (!first) out += ',';
        out += kControls[c].name;
        first = false;
      }
  }
  return out;
}

// Starts from empty masks, not from Default, so a line the text leaves out has no controls. A line
// named twice collects both lists. "up=dpup,lefty-" sets bits 11 and 17 of Up, 0x20800. An empty
// part or an empty name between separators refuses the whole text.
std::optional<PadMapping> PadMapping::Parse(std::string_view text) {
  PadMapping m;
  std::istringstream in{std::string(text)};
  for (std::string part; std::getline(in, part, ';');) {
    const auto eq = part.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::optional<JoyLine> line = JoyLineNamed(part.substr(0, eq));
    if (!line) return std::nullopt;
    std::istringstream names(part.substr(eq + 1));
    for (std::string name; std::getline(names, name, ',');) {
      const std::optional<PadControl> c = PadControlNamed(name);
      if (!c) return std::nullopt;
      m.lines[static_cast<int>(*line)] |= Bit(*c);
    }
  }
  return m;
}

// Owns the open controller and closes it when destroyed. `id` is SDL's instance id, which stays
// with the pad while it is connected, unlike its device index.
struct Gamepads::Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  std::string name;
  ~Pad() {
    if (controller) SDL_GameControllerClose(controller);
  }
};

Gamepads::Gamepads() {
  // The program has its own signal handling, and a pad must be read while
  // another window (the screen, not SDL's) has the focus.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // On failure started_ stays false, so Poll returns nothing and the destructor does not quit a
  // subsystem that never started.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error_ = std::string("no gamepads: ") + SDL_GetError();
    return;
  }
  started_ = true;
  // Pads already plugged in arrive as "added" events at the first poll.
}

Gamepads::~Gamepads() {
  // The controllers must be closed while the subsystem is still running.
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<JoyChange> Gamepads::Poll() {
  std::vector<JoyChange> changes;
  if (!started_) return changes;
  SDL_PumpEvents();
  SDL_Event e;
  // The two event types are neighbours in SDL's numbering, so this range takes just them from the
  // queue.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED) > 0) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
      // `which` is a device index in an "added" event but an instance id in a "removed" one, so it
      // is converted here to be comparable later.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      const bool known = std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p->id == id; });
      // A pad announced again must not take a second place in the list.
      if (known) continue;
      auto pad = std::make_unique<Pad>();
      pad->controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad->controller) continue;
      pad->id = id;
      const char* name = SDL_GameControllerName(pad->controller);
      pad->name = name ? name : "Gamepad";
      pads_.push_back(std::move(pad));
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
      // Later pads move up: when the first of two goes, the second becomes index 0.
      std::erase_if(pads_, [&](const auto& p) { return p->id == e.cdevice.which; });
    }
  }
  // Nothing else of SDL's is wanted here; the queue must not fill up.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // Read after the plug events, so a chosen pad that has just gone gives 0 and the loop below
  // releases its lines.
  const uint32_t controls = ReadControls();
  for (const JoyLineInfo& info : kJoyLineInfo) {
    const int i = static_cast<int>(info.line);
    const bool down = (controls & mapping_.lines[i]) != 0;
    // With the d-pad and the stick both held up, letting go of one changes nothing.
    if (down != held_[i]) changes.push_back({info.line, down});
    held_[i] = down;
  }
  return changes;
}

uint32_t Gamepads::ReadControls() const {
  if (!driving()) return 0;
  SDL_GameController* c = pads_[chosen_]->controller;
  uint32_t mask = 0;
  for (int i = 0; i < kPadControls; ++i) {
    const ControlInfo& info = kControls[i];
    // Multiplying by the sign makes one comparison serve both directions: -20000 on the X axis
    // gives 20000 for "leftx-", which is on, and -20000 for "leftx+", which is off.
    const bool on = info.button >= 0
                        ? SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(info.button)) != 0
                        : SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(info.axis)) * info.sign >=
                              kAxisThreshold;
    if (on) mask |= 1u << i;
  }
  return mask;
}

// Out-of-range values are pulled in: 7 becomes 1. Lines held on the former pad are released by the
// next Poll, not here.
void Gamepads::Choose(int index) { chosen_ = std::clamp(index, -1, 1); }

std::vector<std::string> Gamepads::Names() const {
  std::vector<std::string> names;
  for (const auto& p : pads_) names.push_back(p->name);
  return names;
}

// The choice may point past the list, as 1 does with one pad connected; it then takes effect when
// a second pad arrives.
bool Gamepads::driving() const { return chosen_ >= 0 && chosen_ < static_cast<int>(pads_.size()); }

// With several controls held, the first in enum order wins, so a button goes before a stick. The
// mapping plays no part.
std::optional<PadControl> Gamepads::HeldControl() const {
  const uint32_t mask = ReadControls();
  for (int i = 0; i < kPadControls; ++i)
    if (mask & (1u << i)) return static_cast<PadControl>(i);
  return std::nullopt;
}
