// tvcrun --save-state and --state: a run cut in two at a state, the second
// half in a new process, is the run straight through, for every device;
// and the state file's faults end the run as media faults do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/state_bytes.h"
#include "session/state_codec.h"
#include "support/pty_pair.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The device sections of a state file by name.
std::map<std::string, std::vector<uint8_t>> Devices(const fs::path& file) {
  std::vector<uint8_t> sections;
  EXPECT_EQ(UnpackState(ReadAll(file), sections), "") << file;
  std::map<std::string, std::vector<uint8_t>> out;
  StateReader r(sections);
  while (r.ok() && !r.AtEnd()) {
    std::string name;
    r.Text(name, 64);
    r.Blob(out[name], sections.size());
  }
  return out;
}

// A loop that keeps every device busy: the SAA1099 playing a tone, noise
// and an envelope; the tone generator, on and off every 14 frames or so
// (its square wave held over the cut, its sampled path before it); the
// volume bits; three tape
// reads stored in memory; a tape output edge; a byte to the UART and its
// status, and now and then a byte from it (fewer than arrive, so its queue
// fills); then a short delay.
std::vector<uint8_t> BusyProgram() {
  std::vector<uint8_t> p = {0xF3, 0x31, 0x00, 0xF0, 0x21, 0x00, 0x90};  // DI; LD SP,F000; LD HL,9000
  for (auto [reg, value] : {std::pair{0x00, 0xFF}, {0x01, 0x77}, {0x08, 0x40}, {0x10, 0x23}, {0x14, 0x03},
                            {0x15, 0x02}, {0x16, 0x01}, {0x18, 0x82}, {0x1C, 0x01}})
    for (int b : {0x3E, reg, 0xD3, 0xFF, 0x3E, value, 0xD3, 0xFE}) p.push_back(static_cast<uint8_t>(b));
  p.insert(p.end(), {0x11, 0x00, 0x00});  // LD DE,0
  const size_t loop = p.size();
  p.insert(p.end(), {0x1C, 0x20, 0x01, 0x14,                              // INC E; JR NZ,+1; INC D
                     0x7A, 0xD3, 0x04,                                      // pitch low = D
                     0x7A, 0xE6, 0x01, 0xEE, 0x01, 0x07, 0x07, 0x07, 0x07,  // enable while D is even,
                     0xF6, 0x03, 0xD3, 0x05,                                // pitch high 3
                     0x7A, 0xE6, 0x01, 0x3E, 0x9C, 0x28, 0x03,              // a steady volume while it is on,
                     0x7B, 0xF6, 0x80, 0xD3, 0x06,                          // E's bits while off; no strobe
                     0x3E, 0x08, 0xD3, 0xFF, 0x7B, 0xD3, 0xFE});            // SAA channel 0 frequency = E
  for (int i = 0; i < 3; ++i) p.insert(p.end(), {0xDB, 0x59, 0x77, 0x2C});  // IN A,(59); LD (HL),A; INC L
  p.insert(p.end(), {0x7B, 0xD3, 0x20, 0xDB, 0x21, 0xD3, 0x50,              // UART out, status; tape out
                     0x7B, 0xE6, 0x07, 0x20, 0x03, 0xDB, 0x20, 0x77,        // every 8th pass a UART byte in
                     0x06, 0x00, 0x10, 0xFE});                              // LD B,0; DJNZ $
  p.push_back(0x18);
  p.push_back(static_cast<uint8_t>(loop - (p.size() + 1)));  // JR loop
  return p;
}

class TvcrunState : public ::testing::Test {
 protected:
  TvcrunState() {
    WriteAll(dir / "busy.bin", BusyProgram());
    std::vector<uint8_t> signal(22050);
    uint32_t x = 1;
    for (auto& s : signal) s = (x = x * 1103515245u + 12345u) >> 16 & 1 ? 230 : 20;
    WriteAll(dir / "tape.wav", MakeWav(signal));
  }

  ProcessResult Run(const std::string& args) {
    return RunProcess("cd " + dir.str() + " && " + TVCRUN_PATH + " " + args + " 2>" + (dir / "err.txt").string());
  }
  std::string Stderr() {
    std::ifstream f(dir / "err.txt");
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // The busy machine from its start.
  std::string Start() const {
    return "--no-rom --port 2=0xB0 --load busy.bin@0x8000 --reg PC=0x8000 --tape " + (dir / "tape.wav").string();
  }
  std::vector<uint8_t> Samples(const char* wav) {
    const std::vector<uint8_t> f = ReadAll(dir / wav);
    return f.size() > 44 ? std::vector<uint8_t>(f.begin() + 44, f.end()) : std::vector<uint8_t>();
  }

  TempDir dir{"kv_tvcrun_state"};
};

TEST_F(TvcrunState, TwoHalvesInTwoProcessesAreTheRunStraightThrough) {
  // The serial line brings its bytes waiting before the run, 12 a frame: the
  // second half's line brings what the first half left.
  std::string line;
  for (int i = 0; i < 1200; ++i) line += static_cast<char>('A' + i % 26);
  PtyPair straightLine, firstLine, secondLine;
  straightLine.Send(line);
  firstLine.Send(line);
  secondLine.Send(line.substr(36 * 12));
  auto serial = [](const PtyPair& p) { return " --serial " + p.slavePath + " --serial-mode 9600,n,8,1"; };
  const ProcessResult straight = Run(Start() + serial(straightLine) +
                                     " --frames 72 --wav a.wav --saa-wav a_saa.wav --save-state a.kvstate --dump-regs");
  ASSERT_EQ(straight.status, 0) << Stderr();
  ASSERT_EQ(Run(Start() + serial(firstLine) + " --frames 36 --wav b1.wav --saa-wav b1_saa.wav --save-state half.kvstate")
                .status,
            0)
      << Stderr();
  const ProcessResult second = Run("--no-rom --state half.kvstate" + serial(secondLine) +
                                   " --frames 36 --wav b2.wav --saa-wav b2_saa.wav --save-state b.kvstate --dump-regs");
  ASSERT_EQ(second.status, 0) << Stderr();

  EXPECT_EQ(second.out, straight.out) << "registers, cycles and the instruction count";
  const auto whole = Devices(dir / "a.kvstate"), halves = Devices(dir / "b.kvstate"), half = Devices(dir / "half.kvstate");
  ASSERT_FALSE(whole.empty());
  for (const auto& [device, bytes] : whole) {
    EXPECT_EQ(halves.at(device), bytes) << device << " differs after the two halves";
    if (device == "tone" || device == "saa1099" || device == "tape" || device == "uart" || device == "memory") {
      EXPECT_NE(half.at(device), bytes) << device << " stood still in the second half: the test shows nothing";
    }
  }
  // The sound of the second half: the end of the straight run's.
  for (auto [all, part] : {std::pair{"a.wav", "b2.wav"}, {"a_saa.wav", "b2_saa.wav"}}) {
    const std::vector<uint8_t> a = Samples(all), b = Samples(part);
    ASSERT_GT(b.size(), 1000u) << part;
    ASSERT_GT(a.size(), b.size()) << all;
    EXPECT_TRUE(std::equal(b.begin(), b.end(), a.end() - static_cast<long>(b.size()))) << part;
  }
}

// Going back through the timeline and running on ends on the machine of
// the straight run with as many frames fewer: every frame counts as run,
// the input logged before the point gone back to comes again, and a
// scripted input after it is new input on the frames run again.
TEST_F(TvcrunState, RewindEndsOnTheMachineOfTheStraightRunSoManyFramesShorter) {
  const std::string input = " --key 120:65:down --key 200:65:up --joy 90:fire:down --joy 230:fire:up --cas b.cas@180";
  ASSERT_EQ(Run(Start() + " --frames 1 --save-cas b.cas@0x9000:0x9040").status, 0) << Stderr();
  struct Case {
    std::string rewound, straight;
  } cases[] = {
      {"--rewind 100@250 --frames 400", "--frames 300"},
      {"--rewind 100@250 --rewind 30@330 --frames 450", "--frames 320"},
      {"--rewind 1@1 --frames 11", "--frames 10"},
      // Back past the detailed last ten seconds: frame 250 is reached by running again.
      {"--rewind 600@850 --frames 900", "--frames 300"},
      // New input at frame 170 of the history: what was logged after it is gone.
      {"--rewind 100@250 --key 270:66:down --frames 400",
       "--key 170:66:down --frames 300 --key 120:65:down --joy 90:fire:down"},
  };
  for (Case& c : cases) {
    if (c.straight.find("--key") == std::string::npos) c.straight += input;
    const ProcessResult a = Run(Start() + input + " " + c.rewound + " --save-state a.kvstate --dump-regs");
    ASSERT_EQ(a.status, 0) << c.rewound << ": " << Stderr();
    const ProcessResult b = Run(Start() + " " + c.straight + " --save-state b.kvstate --dump-regs");
    ASSERT_EQ(b.status, 0) << c.straight << ": " << Stderr();
    EXPECT_EQ(a.out, b.out) << c.rewound;
    const auto rewound = Devices(dir / "a.kvstate"), straight = Devices(dir / "b.kvstate");
    for (const auto& [device, bytes] : straight) EXPECT_EQ(rewound.at(device), bytes) << c.rewound << ": " << device;
  }
}

TEST_F(TvcrunState, RewindPastTheTimelinesReachSaysHowFarBackItGoes) {
  const ProcessResult r = Run(Start() + " --rewind-seconds 2 --rewind 190@200 --frames 300");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(Stderr().find("tvcrun: --rewind 190@200: the timeline reaches back 1"), std::string::npos) << Stderr();
  EXPECT_NE(Stderr().find("(--rewind-seconds 2)"), std::string::npos) << Stderr();
  EXPECT_EQ(Run(Start() + " --rewind-seconds 2 --rewind 100@200 --frames 300").status, 0) << Stderr();
}

// The value of a number field in --dump-regs' output, or -1.
long long DumpedNumber(const std::string& out, const std::string& field) {
  const size_t at = out.find("\"" + field + "\":");
  return at == std::string::npos ? -1 : std::stoll(out.substr(at + field.size() + 3));
}

// The state brings its ROM set and options; --no-rom spares only the ROM
// files' lookup, and frames and instructions count from 0 in the new process.
TEST_F(TvcrunState, TheStateBringsItsOptionsAndTheFramesCountAfresh) {
  const ProcessResult first = Run(Start() + " --full-z80 --frames 3 --save-state s.kvstate --dump-regs");
  ASSERT_EQ(first.status, 0) << Stderr();
  const long long saved = DumpedNumber(first.out, "instructions");
  ASSERT_GT(saved, 0) << first.out;
  const ProcessResult ten = Run("--no-rom --state s.kvstate --max-instructions 10 --dump-regs");
  ASSERT_EQ(ten.status, 0) << Stderr();
  EXPECT_EQ(DumpedNumber(ten.out, "instructions"), saved + 10) << ten.out;
  // ED 54 is a copy of NEG only the whole Z80 runs; without the option it would be "Missing OP".
  WriteAll(dir / "neg.bin", {0x3E, 0x01, 0xED, 0x54, 0xFD, 0xF3});
  const ProcessResult r = Run("--no-rom --state s.kvstate --load neg.bin@0x8000 --reg PC=0x8000 --frames 5 --dump-regs");
  ASSERT_EQ(r.status, 0) << Stderr();
  EXPECT_NE(r.out.find("\"A\":255"), std::string::npos) << r.out;
  // Without --no-rom the reset before the state looks for the ROM files.
  const ProcessResult roms = Run("--state s.kvstate --frames 1");
  EXPECT_EQ(roms.status, 1);
  EXPECT_NE(Stderr().find("Rom File error: TVC12_D4.rom"), std::string::npos) << Stderr();
}

TEST_F(TvcrunState, StateFilesThatCannotBeReadOrAreRefusedEndTheRun) {
  ASSERT_EQ(Run(Start() + " --frames 2 --save-state good.kvstate").status, 0) << Stderr();
  std::vector<uint8_t> newer = ReadAll(dir / "good.kvstate");
  newer[kStateMagicLength] = 9;
  WriteAll(dir / "newer.kvstate", newer);
  std::vector<uint8_t> cut = ReadAll(dir / "good.kvstate");
  cut.resize(cut.size() / 2);
  WriteAll(dir / "cut.kvstate", cut);
  fs::create_directory(dir / "folder.kvstate");
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"--state missing.kvstate", 2, "tvcrun: --state: cannot read missing.kvstate: "},
      {"--state folder.kvstate", 2, "tvcrun: --state: cannot read folder.kvstate: "},
      {"--state newer.kvstate", 1,
       "tvcrun: cannot load state newer.kvstate: made by a newer KAVRILON2 (state version 9; this one reads version 2)"},
      {"--state cut.kvstate", 1, "tvcrun: cannot load state cut.kvstate: cut short"},
      {"--state tape.wav", 1, "tvcrun: cannot load state tape.wav: not a KAVRILON2 state file"},
      {"--state good.kvstate --snapshot x.tvs", 2, "tvcrun: --state and --snapshot both restore the machine"},
      {"--frames 1 --save-state folder.kvstate", 1, "tvcrun: cannot write folder.kvstate: "},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run("--no-rom " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << Stderr();
    EXPECT_EQ(Stderr().rfind(c.message, 0), 0u) << c.args << ": " << Stderr();
  }
}

}  // namespace
