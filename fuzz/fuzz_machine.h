#pragma once
// What every fuzz target shares: a machine without ROM files whose host
// stops the run at the first message (a missing opcode, an IM 0/2
// interrupt), and a bounded run that exercises whatever a loader left.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/host.h"
#include "core/machine.h"
#include "run/run_loop.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "video/renderer.h"

class StopHost : public Host {
 public:
  Machine* m = nullptr;
  void Message(const std::string&, const std::string&, Icon) override {
    if (m) m->cpu.running = 0;
  }
};

// One machine per target process, put back to its fresh state before each
// input: allocating the 4 MB expansion per input would cost more than the
// loaders themselves.
struct FuzzMachine {
  std::unique_ptr<Machine> owned = std::make_unique<Machine>();
  Machine& m = *owned;
  StopHost host;
  FuzzMachine() {
    host.m = &m;
    Fresh();
  }

  static FuzzMachine& Get(int which = 0) {
    static FuzzMachine machines[2];
    FuzzMachine& f = machines[which];
    f.Fresh();
    return f;
  }

  void Fresh() {
    m.cpu = Cpu{};
    std::memset(m.mem.image.data(), 0, m.mem.image.size());
    std::memset(m.mem.expansion.data(), 0, m.mem.expansion.size());
    m.mem.cartridge.clear();
    m.ports.fill(0);
    m.ports[kStatus] = 0xFF;
    m.crtc.fill(0);
    m.keyboard = Keyboard{};
    m.options = Options{};
    m.breaks = Breaks{};
    m.fatal = false;
    m.host = &host;
    m.options.noRom = true;  // a reset after a missing opcode reads no files
    m.options.fast = true;
    RefreshPageMap(m);
  }

  // Up to `count` instructions from where the machine stands, then a picture.
  void Run(int32_t count) {
    m.cpu.instructions = 0;
    m.breaks.debug = m.breaks.onCount = true;
    m.breaks.count = count;
    SetBreaks(m.breaks);
    m.cpu.running = 1;
    RunLoop(m);
    RenderPicture(m);
    (void)ComposeSurface(m);
  }
};
