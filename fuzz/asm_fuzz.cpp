// An assembler source of any bytes, cut at its line ends as the Assembler
// window and tvcrun --asm cut it: assembled (the paging register back as
// it was), then the machine runs what was written, briefly.
#include <cstdlib>
#include <string>
#include <vector>

#include "debug/assembler.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMachine& f = FuzzMachine::Get();
  Machine& m = f.m;
  SetPortElement(m, 2, 0xB0);
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  Assembler a(m);
  const Assembler::Result r = a.Assemble(lines);
  if (m.ports[2] != 0xB0) std::abort();
  if (r.ok != (r.failedLine < 0) || r.failedLine >= static_cast<int>(lines.size())) std::abort();
  for (const std::string& label : a.labels()) {
    // Every label of a four-digit address found in pass 1 is found again by its name.
    const std::string name = label.substr(6, label.size() - 7);
    if (label[4] == ' ' && name.size() < 40 && a.cimh(name).empty()) std::abort();
  }
  m.cpu.PC = 0;
  f.Run(2000);
  return 0;
}
