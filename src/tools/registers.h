#pragma once
// The registers tvcrun can set and prints, in the order of its JSON.

#include <string>

#include "core/cpu_state.h"

struct RegisterRow {
  const char* name;
  int max;
  int (*get)(const Cpu&);
  void (*set)(Cpu&, int);
};

const RegisterRow* FindRegister(const std::string& name);
const RegisterRow* RegisterRowsBegin();
const RegisterRow* RegisterRowsEnd();
