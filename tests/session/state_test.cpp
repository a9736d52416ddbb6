// The whole-machine state: every device of the table is in it and comes
// back, damaged files are refused with their reason and change nothing,
// the files a state names are read again, and a state taken or loaded
// while the machine runs waits for the point between two frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "devices/devices.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "keyboard/keyboard.h"
#include "media/cartridge.h"
#include "media/floppy.h"
#include "media/tape.h"
#include "run/run_loop.h"
#include "serial/uart.h"
#include "session/commands.h"
#include "session/disk_files.h"
#include "session/media_files.h"
#include "session/state_codec.h"
#include "session/state_file.h"
#include "session/tape_file.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "support/flat_machine.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"

namespace fs = std::filesystem;

namespace {

using Sections = std::map<std::string, std::vector<uint8_t>>;

// The device sections of SaveDeviceStates' bytes by name, in the format
// the table writes (name, length, bytes).
Sections Split(const std::vector<uint8_t>& bytes) {
  Sections out;
  StateReader r(bytes);
  while (r.ok() && !r.AtEnd()) {
    std::string name;
    std::vector<uint8_t> body;
    r.Text(name, 64);
    r.Blob(body, bytes.size());
    out[name] = body;
  }
  EXPECT_TRUE(r.ok()) << r.why();
  return out;
}

// Each device changed through its own way in; its section (and only the
// sections the change reaches) differs, and the state restores it whole.
TEST(MachineState, EveryDeviceOfTheTableComesBack) {
  struct Case {
    const char* device;
    std::function<void(Machine&)> change;
  };
  const Case cases[] = {
      {"options", [](Machine& m) { m.options.screenNoise = true; }},
      {"ports", [](Machine& m) { m.ports[0x44] = 0x12; }},
      {"keyboard", [](Machine& m) { KeyDown(m, 'Q'); }},
      {"cpu", [](Machine& m) { m.cpu.IX = 0x1234, m.cpu.alt.ZF = 0, m.cpu.prefix = Prefix::DDCB, m.cpu.IM = 1; }},
      {"memory", [](Machine& m) { m.mem.image[kSys + 5] = 0xC3; }},
      {"floppy",
       [](Machine& m) {
         PortOut(m, 0x14, 0x91);
         PortOut(m, 0x11, 7);
       }},
      {"cartridge",
       [](Machine& m) {
         m.mem.cartridge = kMexCartridge;
         m.mem.expansion[3 * 256 + 7] = 0x5A;
       }},
      {"video", [](Machine& m) { PortOut(m, 0x70, 3), PortOut(m, 0x71, 0x2B), m.video.noiseState = 77; }},
      {"tone",
       [](Machine& m) {
         PortOut(m, 4, 0x80);
         PortOut(m, 5, 0x13);
         SoundFrameUpdate(m);
       }},
      {"saa1099",
       [](Machine& m) {
         for (auto [reg, value] : {std::pair{0x00, 0xFF}, {0x14, 0x3F}, {0x15, 0x01}, {0x18, 0x82}, {0x1C, 0x01}}) {
           SaaWrite(m, 0xFF, static_cast<uint8_t>(reg));
           SaaWrite(m, 0xFE, static_cast<uint8_t>(value));
         }
         SaaRenderChunk(m);
       }},
      {"tape",
       [](Machine& m) {
         m.tape.playName = "somewhere.wav";
         m.tape.position = 12345;
         PortOut(m, 0x50, 0);
       }},
      {"uart",
       [](Machine& m) {
         m.uart.in = "abc";
         m.uart.inHead = 1;
         Senddata(m, 'z');
       }},
      {"printer", [](Machine& m) { m.printer.soundPlaying = true; }},
  };
  std::vector<std::string> listed;
  for (const Device& d : Devices()) listed.push_back(d.name);
  ASSERT_EQ(listed.size(), std::size(cases)) << "a device without a case here";
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], cases[i].device);

  for (const Case& c : cases) {
    FlatMachine a;
    const Sections before = Split(SaveDeviceStates(a.m));
    c.change(a.m);
    const std::vector<uint8_t> file = EncodeState(a.m);
    std::vector<uint8_t> sections;
    ASSERT_EQ(UnpackState(file, sections), "") << c.device;
    const Sections after = Split(sections);
    EXPECT_NE(before.at(c.device), after.at(c.device)) << c.device << ": the change is not in its section";

    FlatMachine b;
    ASSERT_EQ(RestoreState(b.m, file), "") << c.device;
    EXPECT_EQ(Split(SaveDeviceStates(b.m)), after) << c.device;
  }
}

// A machine whose devices all hold something, for the refusals to leave alone.
struct BusyMachine : FlatMachine {
  BusyMachine() {
    m.cpu.PC = 0x4321;
    m.mem.image[0x8000] = 0x3C;
    m.saa.noiseState = 99;
    m.uart.in = "held";
    m.tape.position = 17;
    KeyDown(m, 'W');
  }
};

// Damaged files: each refused with its reason; the machine is as it was.
TEST(MachineState, DamagedFilesAreRefusedAndChangeNothing) {
  BusyMachine source;
  source.m.cpu.A = 0x99;
  const std::vector<uint8_t> good = EncodeState(source.m);
  const std::vector<uint8_t> sections = SaveDeviceStates(source.m);
  auto withHeader = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  // Sections rewritten: `edit` changes the table's bytes before they are packed.
  auto repacked = [&](const std::function<void(Sections&, std::vector<std::string>&)>& edit) {
    Sections s = Split(sections);
    std::vector<std::string> order;
    for (const Device& d : Devices()) order.push_back(d.name);
    edit(s, order);
    StateWriter w;
    for (const std::string& name : order) {
      w.Text(name, 64);
      w.Blob(s[name], 1 << 30);
    }
    return PackState(w.bytes);
  };
  auto withLength = [&](uint64_t length) {
    std::vector<uint8_t> f = good;
    for (int i = 0; i < 8; ++i) f[kStateMagicLength + 4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return f;
  };
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string why;
  };
  std::vector<uint8_t> flipped = good;
  flipped[good.size() - 2] ^= 0x10;  // in the checksum that closes the packed data
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  const Case cases[] = {
      {"empty", {}, "not a KAVRILON2 state file"},
      {"another file", std::vector<uint8_t>(300, 'K'), "not a KAVRILON2 state file"},
      {"a snapshot", withHeader(0, 'T'), "not a KAVRILON2 state file"},
      {"cut in the magic", cut(10), "cut short"},
      {"cut in the header", cut(kStateHeaderSize - 1), "cut short"},
      {"the header alone", cut(kStateHeaderSize), "cut short"},
      {"cut in the packed data", cut(good.size() - 7), "cut short"},
      {"a newer version", withHeader(kStateMagicLength, 3),
       "made by a newer KAVRILON2 (state version 3; this one reads version 2)"},
      {"version 0", withHeader(kStateMagicLength, 0), "state version 0 is not one KAVRILON2 made"},
      {"an unpacked length past the limit", withLength(kLongestUnpackedState + 1),
       "damaged (it says it unpacks to 67108865 bytes)"},
      {"an unpacked length one too long", withLength(sections.size() + 1),
       "damaged (it unpacks to another length than it says)"},
      {"an unpacked length one too short", withLength(sections.size() - 1), "damaged ("},
      {"a flipped bit", flipped, "damaged"},
      {"a byte after the packed data", trailing, "damaged (bytes after the packed data)"},
      {"a section cut", repacked([](Sections& s, auto&) { s["cpu"].resize(s["cpu"].size() - 3); }),
       "damaged (section cpu: cut short)"},
      {"a section too long", repacked([](Sections& s, auto&) { s["uart"].push_back(0); }),
       "damaged (section uart: longer than its fields)"},
      {"a memory of the wrong size", repacked([](Sections& s, auto&) { s["memory"].resize(1000); }),
       "damaged (section memory: cut short)"},
      {"a section missing", repacked([](Sections&, auto& order) { order.erase(order.begin() + 3); }),
       "damaged (section cpu missing)"},
      {"the last section missing", repacked([](Sections&, auto& order) { order.pop_back(); }),
       "damaged (section printer missing)"},
      {"a section of no device",
       repacked([](Sections& s, auto& order) { order.push_back("joystick"), s["joystick"] = {1}; }),
       "damaged (a section of no device (\"joystick\"))"},
      {"a section twice", repacked([](Sections&, auto& order) { order.push_back("uart"); }),
       "damaged (section uart twice)"},
      // PC's eight bytes follow 30 bytes of registers and flags and IX, IY and SP: PC + 0x10000.
      {"a value out of range", repacked([](Sections& s, auto&) { s["cpu"][30 + 3 * 8 + 2] = 1; }),
       "damaged (section cpu: a value out of range)"},
      {"a flag that is neither 0 nor 1", repacked([](Sections& s, auto&) { s["cpu"][7] = 2; }),
       "damaged (section cpu: a value out of range)"},
      {"a queue longer than the file", repacked([](Sections& s, auto&) { s["uart"][7] = 0x7F; }),
       "damaged (section uart: a length out of range)"},
      {"a phase that is no number", repacked([](Sections& s, auto&) {
         auto& saa = s["saa1099"];
         const size_t phase = 8 + 6 * 6 + 6 * 2 + 2;  // the latch, the 6-byte rows, the 2-byte rows, two flags
         for (int i = 0; i < 8; ++i) saa[phase + i] = 0xFF;
       }),
       "damaged (section saa1099: a value out of range)"},
  };
  for (const Case& c : cases) {
    BusyMachine target;
    const std::vector<uint8_t> before = SaveDeviceStates(target.m);
    const std::string why = RestoreState(target.m, c.file);
    EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.what << ": " << why;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(SaveDeviceStates(target.m), before) << c.what << ": the machine changed";
    EXPECT_EQ(target.m.mem.page[8], target.m.mem.image.data() + 0x8000) << c.what << ": the page map moved";
  }
  BusyMachine target;
  EXPECT_EQ(RestoreState(target.m, good), "");
  EXPECT_EQ(target.m.cpu.A, 0x99);
  // Sections are found by name: a state written in another table order (an older program's) loads the same.
  BusyMachine reordered;
  EXPECT_EQ(RestoreState(reordered.m, repacked([](Sections&, auto& order) { std::reverse(order.begin(), order.end()); })),
            "");
  EXPECT_EQ(SaveDeviceStates(reordered.m), SaveDeviceStates(target.m));
}

// Runs until PC reaches `at` (stopping before that instruction).
void RunTo(Machine& m, int at) {
  m.breaks.debug = m.breaks.onAddress = true;
  m.breaks.address = at;
  SetBreaks(m.breaks);
  m.cpu.running = 1;
  RunLoop(m);
}

// With "Full Z80" on, flag bits 5 and 3 of the instructions after a load
// come from the hidden registers the state holds: SCF from Q (set by the
// BIT just before the state), the BIT n,(HL) after it from WZ.
TEST(MachineState, FullZ80HiddenRegistersComeBack) {
  auto program = [](FlatMachine& f) {
    f.m.options.fullZ80 = true;
    f.m.cpu.PC = 0x8000;
    f.Poke(0x8000, {0x3A, 0x00, 0x28,  // LD A,(2800h): WZ = 2801h
                    0x21, 0x00, 0x90,  // LD HL,9000h
                    0xAF,              // XOR A: A = 0
                    0xCB, 0x46,        // 8007 BIT 0,(HL): bits 5 and 3 from WZ's 28h, Q = 28h
                    0x37,              // 8009 SCF: bits 5 and 3 from (Q ^ F) | A = 0
                    0xF5,              // PUSH AF
                    0xCB, 0x46,        // BIT 0,(HL): from WZ again
                    0xF5,              // PUSH AF
                    0x76});
    f.m.cpu.SP = 0xF000;
  };
  FlatMachine a;
  program(a);
  RunTo(a.m, 0x8009);
  ASSERT_EQ(a.m.cpu.WZ, 0x2801);
  ASSERT_EQ(a.m.cpu.Q, 0x28);
  const std::vector<uint8_t> state = EncodeState(a.m);
  RunTo(a.m, 0x800E);

  FlatMachine b;
  program(b);
  b.m.cpu.WZ = 0x1234;
  b.m.cpu.Q = 0;
  ASSERT_EQ(RestoreState(b.m, state), "");
  EXPECT_EQ(b.m.cpu.WZ, 0x2801);
  EXPECT_EQ(b.m.cpu.Q, 0x28);
  RunTo(b.m, 0x800E);
  const uint8_t* stack = b.m.mem.image.data() + 0xF000;
  EXPECT_EQ(stack[-2] & 0x28, 0x00) << "SCF";
  EXPECT_EQ(stack[-4] & 0x28, 0x28) << "BIT 0,(HL)";
  EXPECT_EQ(SaveDeviceStates(b.m), SaveDeviceStates(a.m));
}

// A state of version 1 has no WZ and Q: it loads with both 0, all else as saved.
TEST(MachineState, AVersion1StateLoadsWithoutTheHiddenRegisters) {
  BusyMachine source;
  source.m.cpu.WZ = 0x4455;
  source.m.cpu.Q = 0x28;
  Sections s = Split(SaveDeviceStates(source.m));
  s["cpu"].resize(s["cpu"].size() - 16);
  StateWriter w;
  for (const Device& d : Devices()) {
    w.Text(d.name, 64);
    w.Blob(s[d.name], 1 << 30);
  }
  FlatMachine b;
  b.m.cpu.WZ = 0x1111;
  b.m.cpu.Q = 0x08;
  ASSERT_EQ(RestoreState(b.m, PackState(w.bytes, 1)), "");
  EXPECT_EQ(b.m.cpu.WZ, 0);
  EXPECT_EQ(b.m.cpu.Q, 0);
  source.m.cpu.WZ = 0;
  source.m.cpu.Q = 0;
  EXPECT_EQ(SaveDeviceStates(b.m), SaveDeviceStates(source.m));
}

// tests/data/busy_machine.kvstate was written by tvcrun before the load
// checked its sections into a staged machine: --no-rom, --cart mex4mb.crt
// (byte i of the file (7i + i / 4096) mod 256), --port 2=0xB0, --reg IX=0x1234,
// --reg B'=0x77, three frames of this program at 8000h:
//   SAA1099 register 1C = 1, 00 = FF, 14 = 3F; OUT (4),80h; OUT (5),13h;
//   OUT (20h),'K'; LD HL,9000h; LD (HL),5Ah; loop: INC (HL); JR loop.
// (tvcrun takes the UART's byte at the frame's end.) It loads, and saves to
// the very sections it holds: the format stands.
TEST(MachineState, AStateFileOfAnEarlierBuildLoadsAndSavesTheSame) {
  std::ifstream in(std::string(KV_TEST_DATA) + "/busy_machine.kvstate", std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  std::vector<uint8_t> sections;
  ASSERT_EQ(UnpackState(file, sections), "");
  BusyMachine b;
  ASSERT_EQ(RestoreState(b.m, file), "");
  EXPECT_EQ(SaveDeviceStates(b.m), sections);

  const Machine& m = b.m;
  EXPECT_EQ(m.cpu.A, 'K');
  EXPECT_EQ(m.cpu.IX, 0x1234);
  EXPECT_EQ(m.cpu.alt.B, 0x77);
  EXPECT_EQ(m.cpu.PC, 0x8029);
  EXPECT_EQ(m.cpu.cycleTotal + static_cast<uint64_t>(m.cpu.frameClock), 3u * kFrameLength);
  // 16310 instructions: six OUT pairs, LD HL and LD (HL), then INC (HL) and JR in turn.
  EXPECT_EQ(m.cpu.instructions, 16310);
  EXPECT_EQ(m.mem.image[0x9000], static_cast<uint8_t>(0x5A + (16310 - 20) / 2));
  EXPECT_EQ(m.mem.cartridge, kMexCartridge);
  for (size_t i : {size_t(0), size_t(4097), size_t(kExpansionSize - 1)})
    EXPECT_EQ(m.mem.expansion[i], static_cast<uint8_t>(i * 7 + i / 4096)) << i;
  EXPECT_EQ(m.saa.allOutEnable, 1);
  EXPECT_EQ(m.saa.ampLeft[0], 0x0F);
  EXPECT_EQ(m.saa.ampRight[0], 0x0F);
  EXPECT_EQ(m.saa.freqEnable, (std::array<uint8_t, 6>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(m.ports[4], 0x80);
  EXPECT_EQ(m.ports[5], 0x13);
}

class StateFiles : public ::testing::Test {
 protected:
  StateFiles() {
    a.m.dir = dir.str();
    b.m.dir = dir.str();
    UseDiskFiles(a.m);
    UseDiskFiles(b.m);
  }
  TempDir dir{"kv_state"};
  FlatMachine a, b;
};

// Through real files: the tape and the disk the state names are read again
// (the tape at its place, past the deck's first chunk), so the state holds
// only what the machine changed.
TEST_F(StateFiles, NamedFilesAreReadAgainByName) {
  std::vector<uint8_t> signal(40000);
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = (i * i >> 3) % 5 < 2 ? 200 : 20;  // no short period
  dir.Write("play.wav", MakeWav(signal));
  std::vector<uint8_t> disk(kDiskSize, 0);
  disk[24] = 9, disk[26] = 2;  // sane geometry in the boot sector
  disk[5 * 512 + 1] = 0xD5;
  dir.Write(kDefaultDisk, disk);
  ASSERT_EQ(OpenPlayFile(a.m, (dir / "play.wav").string(), false), "");
  for (int i = 0; i < 20000; ++i) TapeInputLevel(a.m);
  a.m.options.floppy = true;
  FdcReset(a.m);
  ASSERT_TRUE(SaveStateFile(a.m, "s.kvstate"));
  EXPECT_EQ(a.host.messages.size(), 0u);

  ASSERT_EQ(LoadStateFile(b.m, "s.kvstate"), MediaResult::Done);
  EXPECT_TRUE(b.host.messages.empty());
  EXPECT_TRUE(b.m.tape.source);
  EXPECT_EQ(b.m.tape.position, 20000u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(TapeInputLevel(b.m), TapeInputLevel(a.m)) << i;
  EXPECT_EQ(b.m.floppy.diskA, disk);
  EXPECT_EQ(b.m.floppy.info.secPerTrack, 9);
  EXPECT_EQ(Split(SaveDeviceStates(b.m)), Split(SaveDeviceStates(a.m)));

  // Gone: the tape plays silence at its place, and the loss is told.
  fs::remove(dir / "play.wav");
  FlatMachine c;
  c.m.dir = dir.str();
  UseDiskFiles(c.m);
  ASSERT_EQ(LoadStateFile(c.m, "s.kvstate"), MediaResult::Done);
  ASSERT_EQ(c.host.messages.size(), 1u);
  EXPECT_NE(c.host.messages[0].text.find("the state's tape"), std::string::npos) << c.host.messages[0].text;
  EXPECT_FALSE(c.m.tape.source);
  EXPECT_EQ(c.m.tape.position, 20000u);
}

// A writable disk's unsaved writes travel in the state (the file does not
// hold them); a saved disk is read again from its file.
TEST_F(StateFiles, UnsavedDiskWritesTravelWithTheState) {
  std::vector<uint8_t> disk(kDiskSize, 0x11);
  disk[24] = 9, disk[25] = 0, disk[26] = 2, disk[27] = 0;
  dir.Write(kDefaultDisk, disk);
  a.m.options.floppy = a.m.options.diskWritable = true;
  FdcReset(a.m);
  PortOut(a.m, 0x14, 0x01);
  PortOut(a.m, 0x12, 3);
  PortOut(a.m, 0x10, 0xA0);
  for (int i = 0; i < 300; ++i) PortOut(a.m, 0x13, static_cast<uint8_t>(i));  // a transfer left half done
  ASSERT_TRUE(a.m.floppy.dirty);
  ASSERT_TRUE(SaveStateFile(a.m, "w.kvstate"));

  ASSERT_EQ(LoadStateFile(b.m, "w.kvstate"), MediaResult::Done);
  EXPECT_TRUE(b.m.floppy.dirty);
  EXPECT_EQ(b.m.floppy.diskA, a.m.floppy.diskA);
  b.m.options.diskWritable = true;
  for (int i = 300; i < 512; ++i) PortOut(b.m, 0x13, static_cast<uint8_t>(i));  // the transfer goes on
  for (int i = 300; i < 512; ++i) PortOut(a.m, 0x13, static_cast<uint8_t>(i));
  EXPECT_EQ(b.m.floppy.diskA, a.m.floppy.diskA);
  EXPECT_EQ(b.m.floppy.status, 0);
  EXPECT_EQ(Split(SaveDeviceStates(b.m)), Split(SaveDeviceStates(a.m)));
  FdcReset(b.m);
  EXPECT_EQ(b.m.floppy.diskA, a.m.floppy.diskA) << "a reset with the same disk keeps them";

  ASSERT_TRUE(SaveDiskFile(a.m));
  ASSERT_TRUE(SaveStateFile(a.m, "clean.kvstate"));
  FlatMachine c;
  c.m.dir = dir.str();
  UseDiskFiles(c.m);
  ASSERT_EQ(LoadStateFile(c.m, "clean.kvstate"), MediaResult::Done);
  EXPECT_FALSE(c.m.floppy.dirty);
  EXPECT_EQ(c.m.floppy.diskA, a.m.floppy.diskA) << "read again from the saved file";
}

TEST_F(StateFiles, FilesThatCannotBeReadOrWrittenAreTold) {
  fs::create_directory(dir / "folder.kvstate");
  EXPECT_EQ(LoadStateFile(b.m, "missing.kvstate"), MediaResult::Unreadable);
  EXPECT_EQ(LoadStateFile(b.m, "folder.kvstate"), MediaResult::Unreadable);
  EXPECT_FALSE(SaveStateFile(b.m, "folder.kvstate"));
  ASSERT_EQ(b.host.messages.size(), 3u);
  EXPECT_EQ(b.host.messages[0].text.rfind("cannot read missing.kvstate: ", 0), 0u) << b.host.messages[0].text;
  EXPECT_EQ(b.host.messages[2].text.rfind("cannot write folder.kvstate: ", 0), 0u) << b.host.messages[2].text;
  dir.Write("short.kvstate", {'K', 'A'});
  EXPECT_EQ(LoadStateFile(b.m, "short.kvstate"), MediaResult::Refused);
  EXPECT_EQ(b.host.messages.back().text, "cannot load state short.kvstate: cut short");
  EXPECT_EQ(OpenMediaFile(b.m, "short.KVSTATE"), MediaResult::Unreadable) << "found by its extension in any case";
}

// A program that keeps the processor, the memory and the tone busy.
void Program(FlatMachine& f) {
  // 8000: INC A; OUT (4),A; LD (9000),A; INC HL; JR 8000
  f.Poke(0x8000, {0x3C, 0xD3, 0x04, 0x32, 0x00, 0x90, 0x23, 0x18, 0xF7});
  PortOut(f.m, 5, 0x10);
  f.m.cpu.PC = 0x8000;
  f.m.cpu.IFF1 = f.m.cpu.IFF2 = 0;
  f.m.options.fast = true;
}

// Stops the run at the end of frame `stop`; at the end of frame `at` runs `action`.
class FrameHost : public HeadlessHost {
 public:
  Machine* m = nullptr;
  int frames = 0, stop = 0, at = -1;
  std::function<void()> action;
  void Yield() override {
    if (++frames == at) action();
    if (frames >= stop) m->cpu.running = 0;
  }
};

void RunFrames(Machine& m, FrameHost& host, int frames) {
  host.m = &m;
  m.host = &host;
  host.frames = 0;
  host.stop = frames;
  m.cpu.running = 1;
  RunLoop(m);
}

// A state saved or loaded inside a run is the one a stopped machine gives
// and takes: the run loop hands both the point between two frames.
TEST(MachineState, InsideARunItWaitsForTheFrameToEnd) {
  FlatMachine stopped;
  Program(stopped);
  FrameHost h1;
  RunFrames(stopped.m, h1, 5);
  const std::vector<uint8_t> atStop = EncodeState(stopped.m);

  FlatMachine running;
  Program(running);
  FrameHost h2;
  std::vector<uint8_t> inside;
  h2.at = 5;
  h2.action = [&] { AtFrameBoundary(running.m, [&] { inside = EncodeState(running.m); }); };
  RunFrames(running.m, h2, 8);
  EXPECT_EQ(inside, atStop) << "saved from inside the run";

  // Loaded into a machine that runs something else: it goes on as the stopped one would.
  RunFrames(stopped.m, h1, 6);
  FlatMachine other;
  other.Poke(0, {0x18, 0xFE});  // JR to itself
  other.m.options.fast = true;
  FrameHost h3;
  h3.at = 2;
  h3.action = [&] {
    AtFrameBoundary(other.m, [&] { ASSERT_EQ(RestoreState(other.m, atStop), ""); });
    EXPECT_EQ(other.m.mem.image[0x8000], 0) << "not yet";
  };
  RunFrames(other.m, h3, 2 + 6);
  EXPECT_EQ(SaveDeviceStates(other.m), SaveDeviceStates(stopped.m));
}

}  // namespace
