#include "media/cartridge.h"

#include <algorithm>
#include <cstring>

#include "core/staged_machine.h"
#include "hw/memory.h"

void ApplyCartridge(Machine& m, const std::vector<uint8_t>* file) {
  // memset rather than a byte loop: the 4 MB clear stays one call also in
  // the sanitizer builds, where every instrumented byte store is checked.
  std::memset(m.mem.expansion.data(), 0, m.mem.expansion.size());
  if (!file) {
    std::fill_n(m.mem.image.begin() + kCart, kCartSize, 0);
    return;
  }
  if (m.mem.cartridge == kMexCartridge) {
    // The file is in the expansion memory's own order, bank fastest.
    std::copy_n(file->begin(), std::min<size_t>(file->size(), kExpansionSize), m.mem.expansion.begin());
    return;
  }
  const size_t n = std::min<size_t>(file->size(), kCartSize);
  std::copy_n(file->begin(), n, m.mem.image.begin() + kCart);
  std::fill(m.mem.image.begin() + kCart + static_cast<long>(n), m.mem.image.begin() + kCart + kCartSize, 0);
}

namespace {

// The cartridge's name, and the expansion memory while "mex4mb.crt" is
// plugged in (it is RAM the machine writes; an ordinary cartridge's ROM
// travels in the memory image).
template <class Io, class M>
void CartridgeFields(Io& io, M& m) {
  io.Text(m.mem.cartridge, 4096);
  if (m.mem.cartridge == kMexCartridge) io.Fixed(m.mem.expansion, kExpansionSize);
}

}  // namespace

void SaveCartridgeState(const Machine& m, StateWriter& w) { CartridgeFields(w, m); }
void LoadCartridgeState(Machine& m, StateReader& r) {
  const bool wasPlugged = m.mem.cartridge == kMexCartridge;
  CartridgeFields(r, m);
  // Without its cartridge the expansion memory is zeros, as every plug and
  // unplug leaves it: only what the cartridge held before is cleared.
  if (wasPlugged && m.mem.cartridge != kMexCartridge) std::memset(m.mem.expansion.data(), 0, m.mem.expansion.size());
  RefreshPageMap(m);
}
void CheckCartridgeState(StagedMachine& s, StateChecker& r) { CartridgeFields(r, s); }

DeviceView CartridgeView(const Machine& m) {
  DeviceView v;
  v.Text("cartridge", m.mem.cartridge);
  return v;
}
