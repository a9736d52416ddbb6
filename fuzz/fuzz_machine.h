#pragma once
// What every fuzz target shares: a machine without ROM files whose host
// stops the run at the first message (a missing opcode, an IM 0/2
// interrupt), and a bounded run that exercises whatever a loader left.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "run/run_loop.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "video/renderer.h"

// The harness's own checks are not the code under test: kept out of the
// coverage and address instrumentation, a comparison of a memory image is
// a plain loop instead of a callback per byte.
#define KV_HARNESS __attribute__((no_sanitize("coverage", "address")))

KV_HARNESS inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  uint64_t diff = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    diff |= x ^ y;
  }
  for (; i < n; ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

KV_HARNESS inline bool Same(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

// A digest of a byte range (FNV-1a over 8-byte words), to tell whether it changed.
KV_HARNESS inline uint64_t Digest(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// What a refused load must leave as it was: the memory image, the ports,
// the CRTC and the processor's place.
KV_HARNESS inline uint64_t StateDigest(const Machine& m) {
  uint64_t h = Digest(m.mem.image.data(), m.mem.image.size());
  h ^= Digest(m.ports.data(), m.ports.size()) * 3;
  h ^= Digest(reinterpret_cast<const uint8_t*>(m.crtc.data()), sizeof m.crtc) * 5;
  const int64_t cpu[] = {m.cpu.PC, m.cpu.SP, m.cpu.A, m.cpu.running, m.cpu.IM};
  return h ^ Digest(reinterpret_cast<const uint8_t*>(cpu), sizeof cpu) * 7;
}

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

  // What happens to the expansion memory: cleared, or left to the loader
  // that clears it first thing (ApplyCartridge), so it is not cleared twice.
  enum class Expansion { Clear, ClearedByLoader };

  static FuzzMachine& Get(int which = 0, Expansion expansion = Expansion::Clear) {
    static FuzzMachine machines[2];
    FuzzMachine& f = machines[which];
    f.Fresh(expansion);
    return f;
  }

  void Fresh(Expansion expansion = Expansion::Clear) {
    m.cpu = Cpu{};
    std::memset(m.mem.image.data(), 0, m.mem.image.size());
    // The 4 MB expansion is reachable only while its cartridge is in, and
    // clearing it costs more than most inputs: cleared only after it was in.
    if (expansion == Expansion::Clear && m.mem.cartridge == kMexCartridge) std::memset(m.mem.expansion.data(), 0, m.mem.expansion.size());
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

  // Up to `count` instructions from where the machine stands, then the
  // screen picture (what a loaded video memory and CRTC reach; the border
  // surface around it depends on one colour byte and costs ten times more).
  void Run(int32_t count) {
    m.cpu.instructions = 0;
    m.breaks.debug = m.breaks.onCount = true;
    m.breaks.count = count;
    SetBreaks(m.breaks);
    m.cpu.running = 1;
    RunLoop(m);
    RenderPicture(m);
  }
};
