#include "ui/z80_monitor.h"

#include "core/machine.h"
#include "core/run_loop.h"

// Placeholder until the monitor window lands: run control only.
Z80Monitor::Z80Monitor(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
  setWindowTitle("Z80mon");
}

void Z80Monitor::Redraw() {}

void Z80Monitor::Run() {
  m_.cpu.running = 1;
  RunLoop(m_);
}

void Z80Monitor::Stop() { m_.cpu.running = 0; }

void Z80Monitor::Step() {
  m_.cpu.running = 0;
  RunLoop(m_);
}
