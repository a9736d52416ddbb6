#include "debug/disasm.h"

#include <cstdio>

// Placeholder until the mnemonic table lands.
std::string Hex2(int value) {
  char b[16];
  std::snprintf(b, sizeof b, "%02X", value);
  return b;
}
std::string Hex4(int value) {
  char b[16];
  std::snprintf(b, sizeof b, "%04X", value);
  return b;
}
DisasmResult DisasmLine(Machine&, int&) { return {"NOP", 1}; }
std::vector<std::string> DisasmList(Machine&, int, int count) { return std::vector<std::string>(count); }
