#include "core/cpu.h"

#include <string>

#include "core/host.h"
#include "hw/reset.h"

void CpuInit(Machine& m) {
  const uint8_t running = m.cpu.running, reset = m.cpu.resetRequest, irq = m.cpu.intRequest,
                nmi = m.cpu.nmiRequest;
  const int disp = m.cpu.disp;
  const int32_t countdown = m.cpu.soundCountdown;
  m.cpu = Cpu{};  // the power-on values are the members' initialisers
  m.cpu.running = running;
  m.cpu.resetRequest = reset;
  m.cpu.intRequest = irq;
  m.cpu.nmiRequest = nmi;
  m.cpu.disp = disp;
  m.cpu.soundCountdown = countdown;
}

void CpuReset(Machine& m) {
  Cpu& c = m.cpu;
  c.PC = 0;
  c.I = 0;
  c.R = 0;
  c.IM = 0;
  c.IFF1 = c.IFF2 = 0;
  c.SP = 0xFFFF;
  c.A = 0xFF;
  SetFlagsByte(c, 0xFF);
}

void MissingOP(Machine& m) {
  m.host->RedrawMonitor();
  m.host->Message("Missing OP " + std::to_string(m.cpu.instructions), "", Icon::None);
  HardwareReset(m);
}
