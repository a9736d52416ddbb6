// tvcrun: the machine without windows. Runs a configuration for a number of
// frames, a number of instructions or until a *BREAK trap, and reports.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "debug/assembler.h"
#include "debug/debugger.h"
#include "debug/disasm.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "keyboard/joystick.h"
#include "keyboard/key_map.h"
#include "keyboard/typing.h"
#include "media/cas.h"
#include "media/floppy.h"
#include "session/disk_files.h"
#include "session/media_files.h"
#include "media/snapshot.h"
#include "media/tape.h"
#include "session/tape_file.h"
#include "session/user_files.h"
#include "platform/files.h"
#include "platform/png_writer.h"
#include "platform/recorder.h"
#include "remote/remote_link.h"
#include "platform/serial_device.h"
#include "platform/video_module_load.h"
#include "run/run_loop.h"
#include "session/state_codec.h"
#include "session/state_file.h"
#include "serial/uart.h"
#include "sound/loop_cursor.h"
#include "session/supplied_sound.h"
#include "sound/tone.h"
#include "sound/wav.h"
#include "tools/registers.h"
#include "tools/saa_recorder.h"
#include "timeline/timeline.h"
#include "tools/tvcrun_options.h"
#include "video/renderer.h"

namespace {

class TvcrunHost : public Host {
 public:
  Machine* machine = nullptr;
  int64_t frames = 0;
  std::optional<int64_t> stopAtFrame;
  // --printer: a file checked on every byte, or standard output (checked at the end).
  AppendFile* printerFile = nullptr;
  std::string printerError;
  bool printerToStdout = false;
  std::vector<TvcrunOptions::Key> keys;  // sorted by frame, command-line order within one
  size_t nextKey = 0;
  KeyMap keyMap;                         // what --key goes through
  std::vector<TvcrunOptions::Joy> joys;  // sorted as the keys
  size_t nextJoy = 0;
  struct Cas {
    int64_t frame;
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Cas> cas;  // sorted by frame, command-line order within one; checked before the run
  size_t nextCas = 0;
  SerialDevice serial;  // closed unless --serial
  Typist typist;        // the --type texts
  std::string romDir;   // where the reset looked for the ROM files, for the message
  Timeline* timeline = nullptr;  // --rewind: the history, kept frame by frame
  std::vector<TvcrunOptions::Rewind> rewinds;  // sorted by frame, command-line order within one
  size_t nextRewind = 0;

  // The key events and cassette files of the frame that just ended (frame 0: before the run).
  void ApplyKeys() {
    typist.Frame(*machine, frames);
    for (; nextKey < keys.size() && keys[nextKey].frame <= frames; ++nextKey) {
      const auto& k = keys[nextKey];
      keyMap.Key(*machine, k.code, k.down);
    }
    for (; nextJoy < joys.size() && joys[nextJoy].frame <= frames; ++nextJoy)
      JoySet(*machine, static_cast<JoyLine>(joys[nextJoy].line), joys[nextJoy].down);
    for (; nextCas < cas.size() && cas[nextCas].frame <= frames; ++nextCas) {
      LoadCAS(*machine, cas[nextCas].name, cas[nextCas].bytes);
      if (timeline)
        timeline->LogEvent([c = &cas[nextCas]](Machine& m) { LoadCAS(m, c->name, c->bytes); });
    }
  }
  // At the end of every frame while the timeline keeps history: the frame
  // is recorded, then the rewinds of this frame go back.
  void FrameEnd(bool commandsRan) {
    timeline->Record(*machine, commandsRan);
    for (; nextRewind < rewinds.size() && rewinds[nextRewind].at <= frames; ++nextRewind) {
      const auto& r = rewinds[nextRewind];
      const int64_t reach = timeline->Position() - timeline->Oldest();
      std::string why;
      if (r.frames > reach)
        why = "the timeline reaches back " + std::to_string(reach) + " frames from there (--rewind-seconds " +
              std::to_string(timeline->Seconds()) + ")";
      else
        why = timeline->Seek(*machine, timeline->Position() - r.frames);
      if (!why.empty()) {
        failure = "tvcrun: --rewind " + std::to_string(r.frames) + "@" + std::to_string(r.at) + ": " + why;
        machine->cpu.running = 0;
        return;
      }
    }
  }
  // The main window redraws about once a frame and each redraw hands the
  // last border colour over to the next frame; the last frame keeps its
  // bands for --border.
  // The run failed: a missing opcode (the yield right after its reset ends
  // the run there) or an interrupt in mode 0 or 2.
  std::string failure;

  void Yield() override {
    Hear(kSliceLength);
    if (saa) saa->Frame();
    if (machine->cpu.missedOp) {
      const Cpu& c = machine->cpu;
      std::ostringstream where;
      where << "tvcrun: Missing OP at " << Hex4(c.missedAt) << "h:";
      for (int i = 0; i < c.missedLength; ++i) where << " " << Hex2(c.missedBytes[i]);
      failure = where.str();
      machine->cpu.running = 0;
      return;
    }
    ++frames;
    if (timeline) timeline->FrameInput(*machine);
    // The serial timers fire at most once per frame while the machine runs.
    UartReceiveTick(*machine, &serial);
    UartSendTick(*machine, &serial);
    ApplyKeys();
    if (recorder) recorder->Frame();
    if (remote) remote->Poll();
    if (stopAtFrame && frames >= *stopAtFrame)
      machine->cpu.running = 0;
    else
      BorderDrawn(*machine);
  }
  void Message(const std::string& text, const std::string& title, Icon) override {
    std::cerr << (title.empty() ? kAppTitle : title) << ": " << text << "\n";
    if (text == kImModeMessage) failure = "tvcrun: the run stopped on an interrupt in mode 0 or 2";
  }
  // A missing ROM file says where it was looked for and what to do.
  void Fatal(const std::string& text) override {
    std::string line = text;
    if (text.rfind("Rom File error: ", 0) == 0) {
      const bool system = text.find("hbf.rom") == std::string::npos;  // --no-rom skips only the system set
      line += " (looked in " + romDir + "; use --rom-dir or --dir FOLDER with the machine's ROM files" +
              (system ? ", or --no-rom)" : ")");
    }
    Message(line, "Error", Icon::Critical);
  }
  // The first byte that cannot be written ends the run: the printout is cut, so the run has failed.
  void PrinterByte(uint8_t byte) override {
    if (printerToStdout) std::fputc(byte, stdout);
    if (!printerFile || !printerError.empty()) return;
    if (std::string e = printerFile->Write(&byte, 1); !e.empty()) {
      printerError = e;
      machine->cpu.running = 0;
    }
  }

  // --wav: an ideal audio output that plays 441 samples per emulated frame.
  bool paced = false, recording = false;
  SaaRecorder* saa = nullptr;  // --saa-wav, and the SAA1099's pace for a Recorder
  Recorder* recorder = nullptr;  // --record-wav, --video, --animation
  RemoteLink* remote = nullptr;  // --gdb, --dzrp
  std::string appFolder;
  LoopCursor sound;
  std::vector<uint8_t> heard;

  void Hear(int samples) {
    if (!recording) return;
    const size_t at = heard.size();
    heard.resize(at + samples);
    sound.Read(heard.data() + at, samples);
    if (recorder) recorder->Heard(heard.data() + at, samples);
    if (!keepHeard) heard.resize(at);
  }
  bool keepHeard = false;  // --wav
  void SoundLoop(const uint8_t* samples, int count, int from) override { sound.Loop(samples, count, from); }
  void SoundPatch(const uint8_t* samples, int first, int count, int follow) override {
    sound.Patch(samples, first, count);
    sound.Follow(follow, kFollowSlack);
  }
  void SoundFile(const std::string& name) override {
    if (recording && name == kPrinterSoundFile) sound.Once(LoadPrinterSound(appFolder));
  }
  void SoundStop() override { sound.Stop(); }
  // Only a recorded run keeps the output's place (an unrecorded one never reads it).
  int SoundPosition() override { return recording && sound.looping() ? static_cast<int>(sound.position()) : -1; }
  void Wait(int ms) override {
    Hear(kSoundRate * ms / 1000);
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  bool keepFddLog = false;
  std::string fddLog;
  void FloppyLog(const std::string& line) override {
    if (!keepFddLog) return;
    fddLog.append(line);
    fddLog += '\n';
  }
};

// The folder of the running program, where "matrixprinter3.wav" lies.
std::string ApplicationFolder() {
  std::error_code e;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", e);
  return e ? std::string(".") : exe.parent_path().string();
}

int Usage(const std::string& why) {
  std::cerr << "tvcrun: " << why << "\n";
  return 2;
}

// A failed output: said in one line, and the run ends with status 1.
int CannotWrite(const std::string& file, const std::string& why) {
  std::cerr << "tvcrun: cannot write " << file << ": " << why << "\n";
  return 1;
}

// Standard output flushed and checked: a full disk or a closed pipe behind it fails the run.
int CheckStandardOutput() {
  const std::string e = FlushStandardOutput();
  return e.empty() ? 0 : CannotWrite("standard output", e);
}

// The files named on the command line, checked before the machine starts:
// the working folder must be a folder, every input a regular file (read
// here, without blocking), and an output that exists already a regular
// file (a folder, a FIFO or a device is never written over).
std::string CheckFiles(const TvcrunOptions& o, std::vector<std::vector<uint8_t>>& loads) {
  std::error_code ec;
  if (!o.dir.empty() && !std::filesystem::is_directory(o.dir, ec)) return "--dir " + o.dir + ": not a folder";
  if (!o.romDir.empty() && !std::filesystem::is_directory(o.romDir, ec))
    return "--rom-dir " + o.romDir + ": not a folder";
  for (const auto& load : o.loads) {
    loads.emplace_back();
    if (std::string e = ReadRegularFile(load.file, loads.back(), 0x10000); !e.empty())
      return "--load: cannot read " + load.file + ": " + e;
  }
  if (!o.disk.empty()) {
    std::vector<uint8_t> probe;
    if (std::string e = ReadRegularFile(o.disk, probe, 0, Oversize::Cut); !e.empty())
      return "--disk: cannot read " + o.disk + ": " + e;
  }
  std::vector<std::pair<const char*, std::string>> outputs = {
      {"--screenshot", o.screenshot}, {"--border", o.border}, {"--printer", o.printer == "-" ? "" : o.printer},
      {"--fdd-log", o.fddLog}, {"--save-disk", o.saveDisk}, {"--record-wav", o.recordWav}, {"--video", o.video},
      {"--animation", o.animation}, {"--save-snapshot", o.saveSnapshot}, {"--wav", o.wav}, {"--saa-wav", o.saaWav},
      {"--trace", o.trace}};
  if (o.saveCas) outputs.emplace_back("--save-cas", o.saveCas->file);
  for (const auto& d : o.dumpMems) outputs.emplace_back("--dump-mem", d.file);
  for (const auto& [option, file] : outputs) {
    if (file.empty() || !std::filesystem::exists(file, ec) || IsRegularFile(file)) continue;
    return std::string(option) + ": cannot write " + file + ": " +
           (std::filesystem::is_directory(file, ec) ? "is a folder, not a regular file" : "not a regular file");
  }
  return {};
}

// --symbols FILE into `out`: empty, or the usage error.
std::string ReadSymbols(const std::string& file, Symbols& out) {
  std::string text;
  if (std::string e = ReadSymbolFile(file, text); !e.empty()) return "--symbols: cannot read " + file + ": " + e;
  if (std::string e = out.Parse(text); !e.empty())
    return "--symbols " + file + ": " + e;
  return {};
}

// The --symbols file and the --asm labels, then --break, --watch, --watch-port and --trace:
// a file that cannot be read, a bad address or condition or an unknown name is a usage error.
std::string ArmDebugger(Debugger& d, const TvcrunOptions& o, Symbols labels, const Symbols& file) {
  labels.Merge(file);  // the file's names win over the assembled source's
  d.SetSymbols(std::move(labels));
  for (const auto& b : o.breaks) {
    BreakRule s;
    s.kind = *BreakKindFromName(b.kind);
    s.where = b.where;
    s.condition = b.condition;
    s.hits = static_cast<int>(o.hits.value_or(1));
    std::string e;
    if (!d.Add(s, e)) {
      const char* option = s.kind == BreakKind::Execute ? "--break" : IsPortKind(s.kind) ? "--watch-port" : "--watch";
      return std::string(option) + " " + b.where + (b.condition.empty() ? "" : ":" + b.condition) + ": " + e;
    }
  }
  if (!o.trace.empty()) {
    int start = 0, end = 0xFFFF;
    if (!o.traceRange.empty())
      if (std::string e = d.ResolveRange(o.traceRange, 0xFFFF, start, end); !e.empty())
        return "--trace " + o.trace + "@" + o.traceRange + ": " + e;
    d.StartTrace(start, end, static_cast<size_t>(o.traceLimit));
  }
  return {};
}

void DumpRegs(const Machine& m) {
  std::ostringstream out;
  out << "{";
  for (const RegisterRow* r = RegisterRowsBegin(); r != RegisterRowsEnd(); ++r)
    out << "\"" << r->name << "\":" << r->get(m.cpu) << ",";
  out << "\"cycles\":" << (m.cpu.cycleTotal + static_cast<uint64_t>(m.cpu.frameClock))
      << ",\"instructions\":" << m.cpu.instructions << "}\n";
  std::cout << out.str();
}

void DumpPorts(const Machine& m) {
  std::cout << "[";
  for (int i = 0; i < 256; ++i) std::cout << (i ? "," : "") << int(m.ports[i]);
  std::cout << "]\n";
}

// --screenshot and --border: the picture as the main window would show it
// at the end of the run. A picture of no rows (R6 = 0 without "Basic 2.2")
// is reported instead of written as an empty PNG.
int WritePictures(Machine& m, const TvcrunOptions& o) {
  if (o.screenshot.empty() && o.border.empty()) return 0;
  RenderPicture(m);
  int status = 0;
  if (!o.screenshot.empty()) {
    const int height = PictureHeight(m);
    // Rows past the frame image's 512 show the picture's black background, as in the window.
    std::vector<uint32_t> picture(m.video.frame.begin(), m.video.frame.begin() + kFrameWidth * std::min(height, kFrameHeight));
    picture.resize(static_cast<size_t>(kFrameWidth) * height, 0);
    if (height == 0) {
      std::cerr << "tvcrun: the screen picture has no rows (R6 is 0); " << o.screenshot << " not written\n";
      status = 1;
    } else if (std::string e = WritePng(o.screenshot, picture.data(), kFrameWidth, height, kFrameWidth); !e.empty()) {
      status = CannotWrite(o.screenshot, e);
    }
  }
  if (!o.border.empty()) {
    const std::vector<uint32_t> surface = ComposeSurface(m);
    if (std::string e = WritePng(o.border, surface.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth); !e.empty())
      status = CannotWrite(o.border, e);
  }
  return status;
}

// The run under a remote debugger: the machine waits for the first client,
// then runs whenever the client lets it, until its run is over (the last
// frame, a trap, a failure, a break once the client has gone) or the client
// asks for its end.
void RunRemote(Machine& m, TvcrunHost& host, RemoteLink& remote) {
  MachineTarget& target = remote.target();
  target.runOver = [&m, &host] {
    const bool counted = m.breaks.armed && m.breaks.onCount && m.cpu.instructions == m.breaks.count;
    return (host.stopAtFrame && host.frames >= *host.stopAtFrame) || !host.failure.empty() ||
           !host.printerError.empty() || m.fatal || counted;
  };
  remote.startsMachine = true;
  remote.WaitForClient();
  for (;;) {
    remote.ServeWhileStopped();
    if (remote.killed()) return;
    target.Run();
    remote.Poll();  // the stop, to the client
    // With no client (it detached), a break of --break or --watch ends the run as it does without a server.
    if (target.stop().why == StopWhy::Ended || !remote.connected()) return;
  }
}

// What one run holds, from the command line to the reports. Each step
// below returns an exit status to end the program there, or nothing to go on.
struct Run {
  explicit Run(const TvcrunOptions& options) : o(options) {}
  const TvcrunOptions& o;
  TvcrunHost host;
  AppendFile printerFile;
  std::vector<std::vector<uint8_t>> loads;  // the --load files
  std::istringstream asmSource;
  std::vector<uint8_t> snapshot, state;
  std::unique_ptr<Machine> m;
  std::unique_ptr<SaaRecorder> saaRecorder;
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<RemoteLink> remote;  // --gdb, --dzrp
  std::unique_ptr<Timeline> timeline;  // --rewind, --rewind-seconds
  Symbols fileSymbols;                 // --symbols
  std::unique_ptr<Debugger> debugger;  // --break, --watch, --watch-port, --trace
  double seconds = 0;
};
using Step = std::optional<int>;

// Every input is read and checked before the machine starts: one that
// cannot be read is a usage error, one its loader refuses ends the run
// before it begins.
Step ReadInputs(Run& r) {
  const TvcrunOptions& o = r.o;
  TvcrunHost& host = r.host;
  if (o.saaChannels && o.recordWav.empty()) return Usage("--saa-channels needs --record-wav");
  if (o.lossless && o.video.empty()) return Usage("--lossless needs --video");
  if (o.diskWritable && !o.floppy) return Usage("--disk-writable needs --floppy");
  if (!o.saveDisk.empty() && !o.floppy) return Usage("--save-disk needs --floppy");
  if (std::string e = CheckFiles(o, r.loads); !e.empty()) return Usage(e);
  if (!o.asmFile.empty()) {
    std::string text;
    if (std::string e = ReadAsmSource(o.asmFile, text); !e.empty())
      return Usage("--asm: cannot read " + o.asmFile + ": " + e);
    r.asmSource.str(std::move(text));
  }
  if (o.keyMap == "us") {
    host.keyMap = KeyMap::Us();
  } else if (!o.keyMap.empty()) {
    const KeyMapRead read = ReadKeyMapFile(o.keyMap);
    if (!read.unreadable.empty()) return Usage("--key-map: cannot read " + o.keyMap + ": " + read.unreadable);
    if (!read.map) return Usage("--key-map: " + o.keyMap + " " + read.wrong);
    host.keyMap = *read.map;
  }
  for (const auto& c : o.cas) {
    host.cas.push_back({c.frame, c.file, {}});
    if (std::string e = ReadRegularFile(c.file, host.cas.back().bytes, kCasReadLimit, Oversize::Cut); !e.empty())
      return Usage("--cas: " + ReadFailure(c.file, e));
    if (std::string why = CheckCAS(c.file, host.cas.back().bytes); !why.empty()) {
      std::cerr << "tvcrun: " << why << "\n";
      return 1;
    }
  }
  std::stable_sort(host.cas.begin(), host.cas.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  if (!o.snapshot.empty()) {
    if (std::string e = ReadRegularFile(o.snapshot, r.snapshot, kSnapshotSize, Oversize::Cut); !e.empty())
      return Usage("--snapshot: " + ReadFailure(o.snapshot, e));
    if (!IsSnapshot(r.snapshot)) {
      std::cerr << "tvcrun: " << o.snapshot << ": Snapshot not valid!\n";
      return 1;
    }
  }
  if (!o.state.empty()) {
    if (std::string e = ReadRegularFile(o.state, r.state, kLongestStateFile, Oversize::Cut); !e.empty())
      return Usage("--state: " + ReadFailure(o.state, e));
    std::vector<uint8_t> sections;
    if (std::string why = UnpackState(r.state, sections); !why.empty()) {
      std::cerr << "tvcrun: " << StateRefusal(o.state, why) << "\n";
      return 1;
    }
  }
  return std::nullopt;
}

// The printer file and the serial device.
Step OpenOutputs(Run& r) {
  const TvcrunOptions& o = r.o;
  TvcrunHost& host = r.host;
  if (o.printer == "-") {
    host.printerToStdout = true;
  } else if (!o.printer.empty()) {
    if (std::string e = r.printerFile.Open(o.printer); !e.empty()) return Usage("--printer: cannot write " + o.printer + ": " + e);
    host.printerFile = &r.printerFile;
  }

  if (!o.serial.empty()) {
    host.serial.onLost = [](const std::string& message) { std::cerr << "tvcrun: " << message << "\n"; };
    const auto r = host.serial.Open(o.serial, o.serial, o.serialMode.empty() ? kDefaultMode : o.serialMode);
    if (!r.ok) {
      std::cerr << "tvcrun: --serial " << o.serial << ": " << (r.message.empty() ? "not available or busy" : r.message)
                << "\n";
      return 1;
    }
  } else if (!o.serialMode.empty()) {
    return Usage("--serial-mode needs --serial");
  }

  return std::nullopt;
}

// The machine as the options make it: folders, options, tape, recorders, cartridge.
Step BuildMachine(Run& r) {
  const TvcrunOptions& o = r.o;
  TvcrunHost& host = r.host;
  r.m = std::make_unique<Machine>();
  Machine* m = r.m.get();
  host.machine = m;
  r.debugger = std::make_unique<Debugger>(*m);  // one list of breakpoints for the options and a remote client
  // The server listens before the machine starts, so that a taken port fails the run at once.
  if (!o.gdb.empty() || !o.dzrp.empty()) {
    r.remote = std::make_unique<RemoteLink>(*m, *r.debugger, o.gdb.empty() ? RemoteProtocol::Dzrp : RemoteProtocol::Gdb);
    RemoteLink* remote = r.remote.get();
    if (std::string e = remote->Listen(o.gdb.empty() ? o.dzrp : o.gdb); !e.empty()) {
      std::cerr << "tvcrun: " << (o.gdb.empty() ? "--dzrp " : "--gdb ") << e << "\n";
      return 1;
    }
    if (!remote->warning().empty()) std::cerr << "tvcrun: warning: " << remote->warning() << "\n";
    std::cerr << "tvcrun: " << RemoteProtocolName(remote->protocol()) << " server on " << remote->address()
              << ", waiting for a client\n";
    remote->onNotice = [](const std::string& text) { std::cerr << "tvcrun: " << text << "\n"; };
    host.remote = remote;
  }
  host.stopAtFrame = o.frames;
  m->host = &host;
  UseDiskFiles(*m);
  m->dir = o.dir;
  m->romDir = o.romDir;
  {
    const std::string& romDir = o.romDir.empty() ? o.dir : o.romDir;
    std::error_code ec;
    const auto folder = std::filesystem::absolute(romDir.empty() ? "." : romDir, ec).lexically_normal();
    host.romDir = ec ? romDir : folder.string();
    if (host.romDir.size() > 1 && host.romDir.back() == '/') host.romDir.pop_back();
  }
  m->options.noRom = o.noRom;
  m->options.basic22 = o.basic22;
  m->options.floppy = o.floppy;
  m->options.fullZ80 = o.fullZ80;
  m->options.fast = !o.paced;
  m->floppy.diskFile = o.disk;
  m->options.diskWritable = o.diskWritable;
  host.keepFddLog = !o.fddLog.empty();
  // The play file: --tape, else "load.wav" when the folder has one (tvcrun creates no file it was not asked for).
  if (!o.tape.empty()) {
    if (std::string e = OpenPlayFile(*m, o.tape, false); !e.empty())
      return Usage("--tape: cannot read " + o.tape + ": " + e);
  } else if (IsRegularFile(MachinePath(*m, kDefaultTape))) {
    OpenPlayFile(*m, MachinePath(*m, kDefaultTape), false);
  }

  host.paced = o.paced;
  const bool recording = !o.recordWav.empty() || !o.video.empty() || !o.animation.empty();
  host.keepHeard = !o.wav.empty();
  host.recording = host.keepHeard || recording;
  r.saaRecorder = std::make_unique<SaaRecorder>(*m);
  if (!o.saaWav.empty() || recording) {
    m->saa.link = r.saaRecorder.get();
    host.saa = r.saaRecorder.get();
  }
  r.recorder = std::make_unique<Recorder>(*m);
  // A video and an animation need the video encoder's module: without it the run does not start.
  if (!o.video.empty() || !o.animation.empty())
    if (std::string why; !VideoModule(why))
      return Usage((o.video.empty() ? "cannot record an animation: " : "cannot record video: ") + why);
  if (recording) {
    RecordingPlan plan{o.recordWav, o.saaChannels, o.video, o.lossless, o.animation, o.animationSeconds};
    if (std::string e = r.recorder->Start(plan, StreamFile::Mode::Atomic); !e.empty()) {
      std::cerr << "tvcrun: cannot write " << e << "\n";
      return 1;
    }
    host.recorder = r.recorder.get();
  }
  host.appFolder = ApplicationFolder();
  if (!o.cart.empty()) {
    std::vector<uint8_t> probe;
    if (std::string e = ReadRegularFile(MachinePath(*m, o.cart), probe, kExpansionSize, Oversize::Cut); !e.empty())
      return Usage("--cart: " + ReadFailure(MachinePath(*m, o.cart), e));
    m->mem.cartridge = o.cart;
  }

  return std::nullopt;
}

// The reset, then what the command line restores and places before the
// run: a snapshot or a state, ports, loads, the assembled file, registers,
// the typed text and the keys of frame 0, the instruction limit.
Step PowerOn(Run& r) {
  const TvcrunOptions& o = r.o;
  TvcrunHost& host = r.host;
  Machine* m = r.m.get();
  CpuInit(*m);
  HardwareReset(*m);
  if (m->fatal) return 1;
  StartLoop(*m);  // the silent image plays from the start
  if (!r.snapshot.empty()) LoadSnapShot(*m, r.snapshot);
  if (!r.state.empty()) {
    if (std::string why = RestoreState(*m, r.state); !why.empty()) {
      std::cerr << "tvcrun: " << StateRefusal(o.state, why) << "\n";
      return 1;
    }
    ReopenStateFiles(*m);
  }

  for (auto [n, v] : o.ports) SetPortElement(*m, n, static_cast<uint8_t>(v));
  for (size_t i = 0; i < o.loads.size(); ++i) {
    int address = o.loads[i].address;
    for (uint8_t byte : r.loads[i]) {
      MemWrite(*m, address, byte);
      ++address;
    }
  }
  Symbols asmLabels;  // the --asm source's labels, for the debugger
  if (!o.asmFile.empty()) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(r.asmSource, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    Assembler assembler(*m);
    const auto r = assembler.Assemble(lines);
    if (!r.ok) {
      std::cerr << "tvcrun: " << o.asmFile << " line " << r.failedLine + 1 << ": "
                << (r.pass1Failed ? "Precomp error" : "cannot assemble") << ": " << lines[r.failedLine] << "\n";
      return 1;
    }
    asmLabels.AddAssemblerLabels(assembler.labels());
  }
  r.debugger->onLog = [](const std::string& line) { std::cerr << "tvcrun: " << line << "\n"; };
  if (std::string e = ArmDebugger(*r.debugger, o, std::move(asmLabels), r.fileSymbols); !e.empty()) return Usage(e);
  for (const auto& [name, value] : o.regs) FindRegister(name)->set(m->cpu, value);
  int skipped = 0;
  for (const auto& t : o.types) skipped += host.typist.Type(t.text, t.frame);
  if (skipped)
    std::cerr << "tvcrun: --type: " << skipped << (skipped == 1 ? " character has" : " characters have")
              << " no key on the machine and " << (skipped == 1 ? "was" : "were") << " not typed\n";
  host.keys = o.keys;
  std::stable_sort(host.keys.begin(), host.keys.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  host.joys = o.joys;
  std::stable_sort(host.joys.begin(), host.joys.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  host.ApplyKeys();
  if (!o.rewinds.empty() || o.rewindSeconds) {
    r.timeline = std::make_unique<Timeline>(o.rewindSeconds.value_or(kDefaultTimelineSeconds));
    host.rewinds = o.rewinds;
    std::stable_sort(host.rewinds.begin(), host.rewinds.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    r.timeline->Start(*m);
    host.timeline = r.timeline.get();
    host.WatchFrames([&host](bool commandsRan) { host.FrameEnd(commandsRan); });
  }

  if (o.maxInstructions) {
    m->breaks.debug = m->breaks.onCount = true;
    // Counted from this process's start: a state brings its own counter.
    m->breaks.count =
        static_cast<int32_t>(static_cast<uint32_t>(m->cpu.instructions) + static_cast<uint32_t>(*o.maxInstructions));
    SetBreaks(m->breaks);
  }

  return std::nullopt;
}

// The run, and what must be closed after it before anything is reported.
Step RunMachine(Run& r) {
  const TvcrunOptions& o = r.o;
  TvcrunHost& host = r.host;
  Machine* m = r.m.get();
  const auto start = std::chrono::steady_clock::now();
  if (r.remote) {
    RunRemote(*m, host, *r.remote);
  } else {
    m->cpu.running = 1;
    RunLoop(*m);
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  UartSendTick(*m, &host.serial);  // what the last frame wrote still goes out
  if (host.printerError.empty() && r.printerFile.isOpen()) host.printerError = r.printerFile.Close();
  if (!host.printerError.empty()) return CannotWrite(o.printer, host.printerError);
  host.recorder = nullptr;
  if (std::string e = r.recorder->Finish(); !e.empty()) {
    std::cerr << "tvcrun: cannot write " << e << "\n";
    return 1;
  }
  // The log is kept also when the machine stopped on an error: it tells what the disk software did.
  if (!o.fddLog.empty())
    if (std::string e = WriteFileAtomic(o.fddLog, host.fddLog); !e.empty()) return CannotWrite(o.fddLog, e);
  if (!o.trace.empty())
    if (std::string e = WriteTraceFile(o.trace, r.debugger->trace()); !e.empty()) return CannotWrite(o.trace, e);
  if (m->breaks.stop == BreakStop::Debugger) std::cerr << "tvcrun: stopped: " << r.debugger->StopReason() << "\n";
  if (m->fatal) return 1;
  if (!host.failure.empty()) {
    std::cerr << host.failure << "\n";
    return 1;
  }

  return std::nullopt;
}

// The files and reports the options ask for after the run.
int Report(Run& r) {
  const TvcrunOptions& o = r.o;
  TvcrunHost& host = r.host;
  Machine* m = r.m.get();
  int status = 0;
  for (const auto& d : o.dumpMems) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < d.length; ++i) bytes.push_back(MemPeek(*m, (d.start + i) & 0xFFFF));
    if (std::string e = WriteFileAtomic(d.file, bytes); !e.empty()) status = CannotWrite(d.file, e);
  }
  if (const auto& c = o.saveCas) {
    const std::vector<uint8_t> cas = SaveCAS(*m, ClampCasAddress(c->start), ClampCasAddress(c->end));
    if (std::string e = WriteFileAtomic(c->file, cas); !e.empty()) status = CannotWrite(c->file, e);
  }
  if (!o.saveSnapshot.empty()) {
    if (std::string e = WriteFileAtomic(o.saveSnapshot, SaveSnapshot(*m)); !e.empty())
      status = CannotWrite(o.saveSnapshot, e);
  }
  if (!o.saveDisk.empty()) {
    std::vector<uint8_t> image = m->floppy.diskA;
    image.resize(kDiskSize, 0);
    if (std::string e = WriteFileAtomic(o.saveDisk, image); !e.empty()) status = CannotWrite(o.saveDisk, e);
  }
  if (!o.saveState.empty()) {
    if (std::string e = WriteFileAtomic(o.saveState, EncodeState(*m)); !e.empty()) status = CannotWrite(o.saveState, e);
  }
  if (o.dumpRegs) DumpRegs(*m);
  if (o.dumpPorts) DumpPorts(*m);
  for (const auto& d : o.disasms)
    for (const std::string& line : r.debugger->symbols().symbolCount() == 0
                                       ? DisasmList(*m, d.start, d.count)
                                       : SymbolicList(*m, d.start, d.count, &r.debugger->symbols()))
      std::cout << line << "\n";
  if (o.stats) {
    const double tstates = double(m->cpu.cycleTotal) + m->cpu.frameClock;
    std::fprintf(stderr, "frames %lld instructions %d tstates %.0f seconds %.3f mhz %.1f\n",
                 static_cast<long long>(host.frames), m->cpu.instructions, tstates, r.seconds,
                 r.seconds > 0 ? tstates / r.seconds / 1e6 : 0.0);
  }
  status |= WritePictures(*m, o);
  if (!o.saaWav.empty()) {
    if (std::string e = WriteFileAtomic(o.saaWav, MakeWav8(2, kSoundRate, r.saaRecorder->heard)); !e.empty()) {
      std::cerr << "tvcrun: cannot write " << o.saaWav << ": " << e << "\n";
      status = 1;
    }
  }
  if (!o.wav.empty()) {
    if (std::string e = WriteFileAtomic(o.wav, MakeWav8(1, kSoundRate, host.heard)); !e.empty()) {
      std::cerr << "tvcrun: cannot write " << o.wav << ": " << e << "\n";
      status = 1;
    }
  }
  return status | CheckStandardOutput();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The --symbols file is read first: its names stand for addresses in every option.
  Symbols fileSymbols;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--symbols")
      if (std::string e = ReadSymbols(args[i + 1], fileSymbols); !e.empty()) return Usage(e);
  auto parsed = ParseTvcrunOptions(args, error, [&](const std::string& name) -> std::optional<int64_t> {
    if (const auto v = fileSymbols.Find(name)) return *v;
    return std::nullopt;
  });
  if (!parsed) return Usage(error);
  if (parsed->help) {
    std::cout << TvcrunHelp();
    return CheckStandardOutput();
  }
  Run run(*parsed);
  run.fileSymbols = std::move(fileSymbols);
  for (Step (*step)(Run&) : {ReadInputs, OpenOutputs, BuildMachine, PowerOn, RunMachine})
    if (const Step status = step(run)) return *status;
  return Report(run);
}
