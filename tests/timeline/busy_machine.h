#pragma once
// A machine that keeps every device busy: a pseudo-random walk rewrites a
// 16 KB stretch of RAM, plays the tone generator, writes the SAA1099, reads
// the keyboard row by row into memory (so that input shows in the state),
// reads the tape through the status register and selects CRTC registers.
// Its host behaves as the window's does: the timeline's logged input first
// in the frame's yield, then the new input of that frame, and the timeline
// records at every frame's end.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/host.h"
#include "debug/assembler.h"
#include "devices/devices.h"
#include "media/tape.h"
#include "run/run_loop.h"
#include "support/flat_machine.h"
#include "timeline/timeline.h"

inline constexpr char kBusySource[] = R"(ORG 32768
 DI
 LD SP,0
 LD HL,16384
 LD DE,12345
LOOP:
 LD A,E
 RRCA
 XOR D
 LD E,A
 ADD A,D
 LD D,A
 LD (HL),A
 INC HL
 LD A,H
 CP 128
 JR NZ,@GO
 LD H,64
GO:
 LD A,D
 OUT (4),A
 AND 15
 OUT (5),A
 LD A,E
 AND 15
 OUT (3),A
 IN A,(88)
 LD (36864),A
 ADD A,E
 LD (36865),A
 LD A,D
 AND 31
 OUT (254),A
 LD A,E
 OUT (255),A
 IN A,(89)
 LD (36866),A
 LD A,L
 AND 15
 OUT (112),A
 JP @LOOP
)";

class BusyHost : public Host {
 public:
  Machine* m = nullptr;
  Timeline* timeline = nullptr;
  int64_t framesRun = 0;
  int64_t stopAfter = 0;                          // frames run at which the run stops
  std::map<int64_t, std::function<void(Machine&)>> input;  // new input by frames run

  void Message(const std::string&, const std::string&, Icon) override {}
  void Yield() override {
    ++framesRun;
    if (timeline) timeline->FrameInput(*m);
    if (auto it = input.find(framesRun); it != input.end()) it->second(*m);
    if (framesRun >= stopAfter) m->cpu.running = 0;
  }
};

struct BusyMachine {
  FlatMachine flat;
  Machine& m = flat.m;
  BusyHost host;
  Timeline timeline;

  explicit BusyMachine(int seconds = kDefaultTimelineSeconds) : timeline(seconds) {
    Assembler a(m);
    std::vector<std::string> lines;
    std::istringstream in(kBusySource);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const auto r = a.Assemble(lines);
    EXPECT_TRUE(r.ok) << "line " << r.failedLine;
    m.cpu.PC = 32768;
    std::vector<uint8_t> samples(100000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7);
    InsertTapeSamples(m, std::move(samples));
    m.tape.playName = "busy.wav";
    host.m = &m;
    m.host = &host;
  }
  void Record() {
    host.timeline = &timeline;
    timeline.Start(m);
    host.WatchFrames([this](bool ran) { timeline.Record(m, ran); });
  }
  // Runs until `frames` more frames have ended, each frame a run of its own
  // (a run holds its later frames to real time at Normal speed).
  void Run(int64_t frames) {
    for (int64_t i = 0; i < frames && !m.fatal; ++i) {
      host.stopAfter = host.framesRun + 1;
      m.cpu.running = 1;
      RunLoop(m);
    }
  }
  std::vector<uint8_t> State() const { return SaveDeviceStates(m); }
};
