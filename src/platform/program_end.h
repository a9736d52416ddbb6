#pragma once
// Ending the program at once, from anywhere (also from inside a running
// machine loop): the registered closers run newest first (sound output,
// shared maps, serial port, open files), then the process exits.

#include <functional>

void AtProgramEnd(std::function<void()> closer);
[[noreturn]] void EndProgram(int status);
