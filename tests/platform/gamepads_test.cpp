// Gamepads on SDL's virtual joysticks: no hardware and no display. A pad
// plugged in drives row 8 as it is polled, and unplugging it releases
// every line it held.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "core/machine.h"
#include "hw/ports.h"
#include "keyboard/joystick.h"
#include "platform/gamepads.h"

namespace {

// A virtual pad that SDL maps as a game controller, button i and axis i
// being the controller's own button i and axis i.
int PlugPad(const char* name) {
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  d.name = name;
  return SDL_JoystickAttachVirtualEx(&d);
}

// The virtual pad's joystick, to move its buttons and axes.
SDL_Joystick* Stick(int device) {
  return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
}

class Pads : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pads->error(), ""); }
  // What a window timer does: poll, and set row 8 from the changes.
  std::vector<JoyChange> Poll() {
    std::vector<JoyChange> changes = pads->Poll();
    for (const JoyChange& c : changes) JoySet(m, c.line, c.down);
    return changes;
  }
  uint8_t Row8() {
    m.ports[3] = 8;
    return PortIn(m, 0x58);
  }
  std::unique_ptr<Gamepads> pads = std::make_unique<Gamepads>();
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
};

TEST_F(Pads, ButtonsAndSticksReachRowEightAndUnplugReleases) {
  EXPECT_FALSE(pads->driving());
  const int device = PlugPad("Test pad");
  ASSERT_GE(device, 0) << SDL_GetError();
  Poll();
  ASSERT_TRUE(pads->driving());
  EXPECT_EQ(pads->Names(), std::vector<std::string>{"Test pad"});
  SDL_Joystick* stick = Stick(device);
  ASSERT_NE(stick, nullptr);

  struct Step {
    int button, axis, value;  // -1: none
    uint8_t row8;             // read back after the poll
  };
  const Step steps[] = {
      {SDL_CONTROLLER_BUTTON_A, -1, 1, 0xF7},            // A: FIRE
      {SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 1, 0xF5},      // and the d-pad up
      {SDL_CONTROLLER_BUTTON_A, -1, 0, 0xFD},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, -30000, 0xBD},     // left stick to the left
      {-1, SDL_CONTROLLER_AXIS_LEFTX, -8000, 0xFD},      // not past half way
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 32767, 0xDD},      // to the right
      {SDL_CONTROLLER_BUTTON_B, -1, 1, 0xD5},            // B: FIRE too
  };
  for (const Step& s : steps) {
    if (s.button >= 0) SDL_JoystickSetVirtualButton(stick, s.button, static_cast<Uint8>(s.value));
    if (s.axis >= 0) SDL_JoystickSetVirtualAxis(stick, s.axis, static_cast<Sint16>(s.value));
    Poll();
    EXPECT_EQ(Row8(), s.row8) << "button " << s.button << " axis " << s.axis << " value " << s.value;
  }
  EXPECT_TRUE(Poll().empty());  // nothing moved: nothing changes

  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  const std::vector<JoyChange> released = Poll();
  EXPECT_EQ(Row8(), 0xFF);
  EXPECT_EQ(released.size(), 3u);
  EXPECT_FALSE(pads->driving());
}

TEST_F(Pads, SecondPadAndOwnMapping) {
  const int first = PlugPad("First");
  const int second = PlugPad("Second");
  ASSERT_GE(second, 0) << SDL_GetError();
  pads->Choose(1);
  PadMapping mapping;
  mapping.lines[static_cast<int>(JoyLine::Fire)] = 1u << static_cast<int>(PadControl::RightShoulder);
  mapping.lines[static_cast<int>(JoyLine::Down)] = 1u << static_cast<int>(PadControl::RightTrigger);
  pads->SetMapping(mapping);
  Poll();
  SDL_Joystick* one = Stick(first);
  SDL_Joystick* two = Stick(second);
  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);  // the first pad is not chosen
  Poll();
  EXPECT_EQ(Row8(), 0xFF);
  SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_A, 1);  // A is no longer FIRE
  SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  SDL_JoystickSetVirtualAxis(two, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Poll();
  EXPECT_EQ(Row8(), 0xF3);
  EXPECT_EQ(pads->HeldControl(), PadControl::A);
  // Choosing the first pad again lets go of what the second held.
  pads->Choose(0);
  Poll();
  EXPECT_EQ(Row8(), 0xF7);
  SDL_JoystickDetachVirtual(second);
  SDL_JoystickDetachVirtual(first);
  Poll();
  EXPECT_EQ(Row8(), 0xFF);
}

TEST(PadMappingText, RoundTripsAndRefusesUnknownNames) {
  const PadMapping d = PadMapping::Default();
  EXPECT_EQ(d.Text(), "up=dpup,lefty-;down=dpdown,lefty+;left=dpleft,leftx-;right=dpright,leftx+;fire=a,b");
  EXPECT_EQ(PadMapping::Parse(d.Text()), d);
  for (const char* bad : {"up=dpup,jump", "jump=a", "fire"}) EXPECT_FALSE(PadMapping::Parse(bad)) << bad;
}

}  // namespace
