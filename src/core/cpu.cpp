#include "core/cpu.h"

Cpu PowerOnCpu(const Cpu& now) {
  Cpu c;  // the power-on values are the members' initialisers
  c.running = now.running;
  c.intRequest = now.intRequest;
  c.nmiRequest = now.nmiRequest;
  c.disp = now.disp;
  c.soundCountdown = now.soundCountdown;
  c.loop = now.loop;  // a reset from inside a run leaves the run's own marks
  return c;
}

void CpuInit(Machine& m) {
  const uint8_t resetRequest = m.cpu.resetRequest;
  m.cpu = PowerOnCpu(m.cpu);
  m.cpu.resetRequest = resetRequest;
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
