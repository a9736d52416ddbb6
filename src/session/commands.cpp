#include "session/commands.h"

#include "core/host.h"
#include "hw/memory.h"
#include "hw/reset.h"

void AtFrameBoundary(Machine& m, std::function<void()> command) {
  if (m.cpu.running == 1)
    m.host->Defer(std::move(command));
  else
    command();
}

void ResetCommand(Machine& m) {
  m.mem.image[kResetFlagByte] = 0x00;
  HardwareReset(m);
}

void Reset2Command(Machine& m) {
  m.mem.image[kResetFlagByte] = 0xFF;
  HardwareReset(m);
}

void LoadCRT(Machine& m, const std::string& name) {
  m.mem.cartridge = name;
  RefreshPageMap(m);
  HardwareReset(m);
}

void UnloadCRT(Machine& m) {
  m.mem.cartridge.clear();
  RefreshPageMap(m);
  Reset2Command(m);
}
