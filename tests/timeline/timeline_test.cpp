// The timeline: going back gives the machine exactly as it was (every
// device), running on without new input walks the recorded future again,
// new input cuts it, thinned frames are reached by running again, and the
// step back matches a straight run stopped one instruction earlier.

#include "timeline/timeline.h"

#include <gtest/gtest.h>

#include <map>

#include "keyboard/keyboard.h"
#include "timeline/busy_machine.h"

namespace {

void Press(Machine& m, int row, int bit, bool down) { MatrixSet(m, row, bit, down); }

// The states of frames run from a fresh busy machine with the same input,
// without a timeline: what the history must give back.
std::map<int64_t, std::vector<uint8_t>> StraightRun(const std::map<int64_t, std::function<void(Machine&)>>& input,
                                                    int64_t frames, const std::vector<int64_t>& keep) {
  BusyMachine b;
  b.host.input = input;
  std::map<int64_t, std::vector<uint8_t>> states;
  for (int64_t f = 1; f <= frames; ++f) {
    b.Run(1);
    for (int64_t k : keep)
      if (k == f) states[f] = b.State();
  }
  return states;
}

const std::map<int64_t, std::function<void(Machine&)>> kInput = {
    {40, [](Machine& m) { Press(m, 3, 2, true); }},
    {47, [](Machine& m) { Press(m, 3, 2, false); }},
    {120, [](Machine& m) { Press(m, 8, 1, true); }},   // the joystick's row
    {121, [](Machine& m) { Press(m, 5, 4, true); }},
    {160, [](Machine& m) { Press(m, 8, 1, false), Press(m, 5, 4, false); }},
};

TEST(Timeline, GoingBackGivesTheMachineAsItWasAndTheSameFutureWithoutNewInput) {
  const auto straight = StraightRun(kInput, 300, {30, 100, 150, 299, 300});
  BusyMachine b;
  b.host.input = kInput;
  b.Record();
  b.Run(300);
  ASSERT_EQ(b.State(), straight.at(300));
  for (int64_t frame : {150, 30, 299, 100}) {
    ASSERT_EQ(b.timeline.Seek(b.m, frame), "");
    EXPECT_EQ(b.timeline.Position(), frame);
    EXPECT_EQ(b.State(), straight.at(frame)) << "frame " << frame;
  }
  // From frame 100 on, the logged keys of frames 120..160 come again.
  b.host.input.clear();
  b.Run(200);
  EXPECT_EQ(b.State(), straight.at(300));
  EXPECT_EQ(b.timeline.Newest(), 300) << "the recorded future was kept";
}

TEST(Timeline, NewInputAfterGoingBackCutsTheFuture) {
  BusyMachine b;
  b.host.input = kInput;
  b.Record();
  b.Run(200);
  ASSERT_EQ(b.timeline.Seek(b.m, 100), "");
  b.host.input = {{b.host.framesRun + 5, [](Machine& m) { Press(m, 2, 6, true); }}};
  b.Run(4);
  EXPECT_EQ(b.timeline.Newest(), 200) << "no new input yet";
  b.Run(1);
  EXPECT_EQ(b.timeline.Newest(), 105);
  EXPECT_EQ(b.timeline.Position(), 105);
  // The logged keys after the cut are gone: frame 120's joystick stays up.
  b.host.input.clear();
  b.Run(30);
  EXPECT_EQ(b.m.keyboard.matrix[8], 0);
  EXPECT_NE(b.m.keyboard.matrix[2], 0);
  EXPECT_EQ(b.timeline.Newest(), 135);
}

TEST(Timeline, ThinnedFramesAreReachedByRunningAgain) {
  const auto straight = StraightRun(kInput, 900, {41, 123, 160, 600, 900});
  BusyMachine b;
  b.host.input = kInput;
  b.Record();
  b.Run(900);
  for (int64_t frame : {123, 41, 160, 600}) {
    ASSERT_EQ(b.timeline.Seek(b.m, frame), "");
    EXPECT_EQ(b.State(), straight.at(frame)) << "frame " << frame;
  }
  EXPECT_GT(b.timeline.framesRunAgain, 0) << "the older frames were thinned";
  b.host.input.clear();
  b.Run(300);
  EXPECT_EQ(b.State(), straight.at(900));
  EXPECT_EQ(b.timeline.Newest(), 900);
}

TEST(Timeline, TheReachIsKeptAndTold) {
  BusyMachine b(2);
  b.Record();
  b.Run(400);
  EXPECT_LE(b.timeline.Oldest(), 300);
  EXPECT_GE(b.timeline.Oldest(), 250);
  EXPECT_NE(b.timeline.Seek(b.m, 10).find("out of the history's reach"), std::string::npos);
  EXPECT_NE(b.timeline.Seek(b.m, 401), "");
  EXPECT_EQ(b.timeline.Seek(b.m, b.timeline.Oldest()), "");
}

// A straight run stopped by the instruction counter.
std::vector<uint8_t> StoppedAt(int32_t count) {
  BusyMachine b;
  b.host.input = kInput;
  b.m.breaks.debug = b.m.breaks.onCount = true;
  b.m.breaks.count = count;
  SetBreaks(b.m.breaks);
  while (b.m.cpu.instructions != count) {
    b.host.stopAfter = b.host.framesRun + 1;
    b.m.cpu.running = 1;
    RunLoop(b.m);
  }
  return b.State();
}

TEST(Timeline, StepBackMatchesAStraightRunStoppedOneInstructionEarlier) {
  BusyMachine b;
  b.host.input = kInput;
  b.Record();
  b.Run(130);
  // Into the middle of the next frame, as the monitor's Step leaves it.
  const int32_t inside = b.m.cpu.instructions + 1234;
  b.m.breaks.debug = b.m.breaks.onCount = true;
  b.m.breaks.count = inside;
  SetBreaks(b.m.breaks);
  b.host.stopAfter = b.host.framesRun + 1;
  b.m.cpu.running = 1;
  RunLoop(b.m);
  b.m.breaks = Breaks{};
  ASSERT_EQ(b.m.cpu.instructions, inside);
  ASSERT_EQ(b.timeline.StepBack(b.m), "");
  EXPECT_EQ(b.m.cpu.instructions, inside - 1);
  EXPECT_EQ(b.State(), StoppedAt(inside - 1));
  EXPECT_FALSE(b.m.breaks.armed) << "the monitor's breaks are as they were";
  ASSERT_EQ(b.timeline.StepBack(b.m), "");
  EXPECT_EQ(b.State(), StoppedAt(inside - 2));

  // Back to the frame's start, then to the frame before.
  ASSERT_EQ(b.timeline.BackToPreviousFrame(b.m), "");
  EXPECT_EQ(b.timeline.Position(), 130);
  EXPECT_EQ(b.m.cpu.instructions, b.timeline.InstructionsAt(130));
  ASSERT_EQ(b.timeline.BackToPreviousFrame(b.m), "");
  EXPECT_EQ(b.timeline.Position(), 129);
  // Across a frame's end: the last instruction of frame 129.
  const int32_t last = b.m.cpu.instructions - 1;
  ASSERT_EQ(b.timeline.StepBack(b.m), "");
  EXPECT_EQ(b.State(), StoppedAt(last));
}

}  // namespace
