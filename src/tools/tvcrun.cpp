// tvcrun: the machine without windows. Runs a configuration for a number of
// frames, a number of instructions or until a *BREAK trap, and reports.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "core/run_loop.h"
#include "debug/assembler.h"
#include "debug/disasm.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "hw/reset.h"
#include "keyboard/keyboard.h"
#include "media/cas.h"
#include "media/media_files.h"
#include "media/snapshot.h"
#include "platform/files.h"
#include "platform/png_writer.h"
#include "tools/registers.h"
#include "tools/tvcrun_options.h"
#include "video/renderer.h"

namespace {

class TvcrunHost : public Host {
 public:
  Machine* machine = nullptr;
  int64_t frames = 0;
  std::optional<int64_t> stopAtFrame;
  std::FILE* printer = nullptr;
  std::vector<TvcrunOptions::Key> keys;  // sorted by frame, command-line order within one
  size_t nextKey = 0;
  struct Cas {
    int64_t frame;
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Cas> cas;  // sorted by frame, command-line order within one; checked before the run
  size_t nextCas = 0;

  // The key events and cassette files of the frame that just ended (frame 0: before the run).
  void ApplyKeys() {
    for (; nextKey < keys.size() && keys[nextKey].frame <= frames; ++nextKey) {
      const auto& k = keys[nextKey];
      if (k.down)
        KeyDown(*machine, k.code);
      else
        KeyUp(*machine, k.code);
    }
    for (; nextCas < cas.size() && cas[nextCas].frame <= frames; ++nextCas)
      LoadCAS(*machine, cas[nextCas].name, cas[nextCas].bytes);
  }
  // The main window redraws about once a frame and each redraw hands the
  // last border colour over to the next frame; the last frame keeps its
  // bands for --border.
  void Yield() override {
    ++frames;
    ApplyKeys();
    if (stopAtFrame && frames >= *stopAtFrame)
      machine->cpu.running = 0;
    else
      BorderDrawn(*machine);
  }
  void Message(const std::string& text, const std::string& title, Icon) override {
    std::cerr << (title.empty() ? kAppTitle : title) << ": " << text << "\n";
  }
  void PrinterByte(uint8_t byte) override {
    if (printer) std::fputc(byte, printer);
  }
};

int Usage(const std::string& why) {
  std::cerr << "tvcrun: " << why << "\n";
  return 2;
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
    } else if (!WritePng(o.screenshot, picture.data(), kFrameWidth, height, kFrameWidth)) {
      std::cerr << "tvcrun: cannot write " << o.screenshot << "\n";
      status = 1;
    }
  }
  if (!o.border.empty()) {
    const std::vector<uint32_t> surface = ComposeSurface(m);
    if (!WritePng(o.border, surface.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth)) {
      std::cerr << "tvcrun: cannot write " << o.border << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = ParseTvcrunOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) return Usage(error);
  const TvcrunOptions& o = *parsed;
  if (o.help) {
    std::cout << TvcrunHelp();
    return FlushStandardOutput().empty() ? 0 : 1;
  }

  std::vector<std::vector<uint8_t>> loads;
  for (const auto& load : o.loads) {
    loads.emplace_back();
    if (std::string e = ReadRegularFile(load.file, loads.back(), 0x10000); !e.empty())
      return Usage("--load: cannot read " + load.file + ": " + e);
  }

  std::istringstream asmSource;
  if (!o.asmFile.empty()) {
    std::vector<uint8_t> text;
    if (std::string e = ReadRegularFile(o.asmFile, text); !e.empty())
      return Usage("--asm: cannot read " + o.asmFile + ": " + e);
    asmSource.str(std::string(text.begin(), text.end()));
  }

  // Every media file is read and checked before the machine starts: one
  // that cannot be read is a usage error, one the loader refuses ends the
  // run before it begins.
  TvcrunHost host;
  for (const auto& c : o.cas) {
    host.cas.push_back({c.frame, c.file, {}});
    if (std::string e = ReadRegularFile(c.file, host.cas.back().bytes, kCasHeaderSize + kCasMaxData + 1, Oversize::Cut);
        !e.empty())
      return Usage("--cas: " + CannotRead(c.file, e));
    if (std::string why = CheckCAS(c.file, host.cas.back().bytes); !why.empty()) {
      std::cerr << "tvcrun: " << why << "\n";
      return 1;
    }
  }
  std::stable_sort(host.cas.begin(), host.cas.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  std::vector<uint8_t> snapshot;
  if (!o.snapshot.empty()) {
    if (std::string e = ReadRegularFile(o.snapshot, snapshot, kSnapshotSize, Oversize::Cut); !e.empty())
      return Usage("--snapshot: " + CannotRead(o.snapshot, e));
    if (!IsSnapshot(snapshot)) {
      std::cerr << "tvcrun: " << o.snapshot << ": Snapshot not valid!\n";
      return 1;
    }
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> printerFile(nullptr, std::fclose);
  if (o.printer == "-") {
    host.printer = stdout;
  } else if (!o.printer.empty()) {
    printerFile.reset(std::fopen(o.printer.c_str(), "ab"));
    if (!printerFile) return Usage("cannot open " + o.printer);
    host.printer = printerFile.get();
  }

  auto m = std::make_unique<Machine>();
  host.machine = m.get();
  host.stopAtFrame = o.frames;
  m->host = &host;
  m->dir = o.dir;
  m->options.noRom = o.noRom;
  m->options.basic22 = o.basic22;
  m->options.floppy = o.floppy;
  m->options.fast = !o.paced;

  if (!o.cart.empty()) {
    std::vector<uint8_t> probe;
    if (std::string e = ReadRegularFile(MachinePath(*m, o.cart), probe, kExpansionSize, Oversize::Cut); !e.empty())
      return Usage("--cart: " + CannotRead(MachinePath(*m, o.cart), e));
    m->mem.cartridge = o.cart;
  }

  CpuInit(*m);
  HardwareReset(*m);
  if (m->fatal) return 1;
  if (!snapshot.empty()) LoadSnapShot(*m, snapshot);

  for (auto [n, v] : o.ports) SetPortElement(*m, n, static_cast<uint8_t>(v));
  for (size_t i = 0; i < o.loads.size(); ++i) {
    int address = o.loads[i].address;
    for (uint8_t byte : loads[i]) {
      MemWrite(*m, address, byte);
      ++address;
    }
  }
  if (!o.asmFile.empty()) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(asmSource, line);) {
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
  }
  for (const auto& [name, value] : o.regs) FindRegister(name)->set(m->cpu, value);
  host.keys = o.keys;
  std::stable_sort(host.keys.begin(), host.keys.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  host.ApplyKeys();

  if (o.maxInstructions) {
    m->breaks.debug = m->breaks.onCount = true;
    m->breaks.count = static_cast<int32_t>(*o.maxInstructions);
    SetBreaks(m->breaks);
  }

  const auto start = std::chrono::steady_clock::now();
  m->cpu.running = 1;
  RunLoop(*m);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (printerFile) std::fflush(printerFile.get());
  if (m->fatal) return 1;

  for (const auto& d : o.dumpMems) {
    std::vector<char> bytes;
    for (int i = 0; i < d.length; ++i) bytes.push_back(static_cast<char>(MemPeek(*m, (d.start + i) & 0xFFFF)));
    std::ofstream f(d.file, std::ios::binary);
    if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      std::cerr << "tvcrun: cannot write " << d.file << "\n";
      return 1;
    }
  }
  if (o.saveCas) {
    const auto& c = *o.saveCas;
    const std::string e =
        WriteFileAtomic(c.file, SaveCAS(*m, ClampCasAddress(c.start), ClampCasAddress(c.end)));
    if (!e.empty()) {
      std::cerr << "tvcrun: " << CannotWrite(c.file, e) << "\n";
      return 1;
    }
  }
  if (!o.saveSnapshot.empty()) {
    if (const std::string e = WriteFileAtomic(o.saveSnapshot, SaveSnapshot(*m)); !e.empty()) {
      std::cerr << "tvcrun: " << CannotWrite(o.saveSnapshot, e) << "\n";
      return 1;
    }
  }
  if (o.dumpRegs) DumpRegs(*m);
  if (o.dumpPorts) DumpPorts(*m);
  for (const auto& d : o.disasms)
    for (const std::string& line : DisasmList(*m, d.start, d.count)) std::cout << line << "\n";
  if (o.stats) {
    const double tstates = double(m->cpu.cycleTotal) + m->cpu.frameClock;
    std::fprintf(stderr, "frames %lld instructions %d tstates %.0f seconds %.3f mhz %.1f\n",
                 static_cast<long long>(host.frames), m->cpu.instructions, tstates, seconds,
                 seconds > 0 ? tstates / seconds / 1e6 : 0.0);
  }
  return WritePictures(*m, o);
}
