#pragma once
// The line assembler behind the "Assembler" window and tvcrun --asm: two
// passes over the source lines, driven by the assembler table, writing the
// code through the memory map with the paging register set to 0x70 (user
// RAM from 0x0000 to 0xBFFF, the system ROM above) and restored on every
// path.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/machine.h"

// The assembler table (debug/asm_table.txt), compiled into the program:
// ">" + key in columns 2..7, the operand kind in column 9, the template
// (operand digits removed) from column 14; CR LF line ends.
std::string_view AssemblerTable();

// The normalised source line: upper case, no blanks at the ends, single
// blanks, none beside a comma.
std::string Strim(const std::string& line);

class Assembler {
 public:
  explicit Assembler(Machine& m) : m_(m) {}

  // Pass 1 for one normalised line: its size in bytes, or -1. Records
  // labels, handles ORG and the directives' advance.
  int SizeLine(const std::string& line);
  // Pass 2 for one normalised line: writes its bytes, returns the size or -1.
  int AssembleLine(const std::string& line);
  // The address of a label as four hexadecimal digits; empty when unknown.
  std::string cimh(const std::string& name) const;

  struct Result {
    bool ok = false;
    bool pass1Failed = false;  // "Precomp error": nothing has been written
    int failedLine = -1;       // index into the lines
    int end = 0;               // the final location counter
  };
  // Both passes over `lines` (the source cut at its line ends). `progress`,
  // when set, is called before each line of pass 2 with the line's index.
  Result Assemble(const std::vector<std::string>& lines, const std::function<void(int)>& progress = {});

  const std::vector<std::string>& labels() const { return labels_; }
  int location() const { return location_; }

 private:
  int Line(const std::string& line, bool write);
  int Instruction(std::string line, bool write);
  void Put(int offset, int byte);
  void AddLabel(const std::string& line);

  Machine& m_;
  std::vector<std::string> labels_;
  std::unordered_map<std::string, std::string> labelIndex_;  // a label's first 40 characters to its address
  int location_ = 0;
};
