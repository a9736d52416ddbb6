#pragma once
// The disassembler: the bytes at a Z80 address turned into the mnemonic
// text and the instruction length, driven by the mnemonic table.

#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"

// The mnemonic table (debug/disasm_table.txt), compiled into the program:
// CR LF separated lines of ">" + key padded to column 13, template from 14.
std::string_view MnemonicTable();

// Upper-case hexadecimal: at least two and at least four digits.
std::string Hex2(int value);
std::string Hex4(int value);

struct DisasmResult {
  std::string text;
  int length;
};

// The instruction at `address` (wrapped in place, read through MemInspect).
DisasmResult DisasmLine(Machine& m, int& address);

// `count` lines of the monitor's listing from `address` (eleven in the monitor).
std::vector<std::string> DisasmList(Machine& m, int address, int count = 11);
