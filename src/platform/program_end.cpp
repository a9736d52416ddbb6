#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<std::function<void()>>& Closers() {
  static std::vector<std::function<void()>> closers;
  return closers;
}
}  // namespace

void AtProgramEnd(std::function<void()> closer) { Closers().push_back(std::move(closer)); }

void EndProgram(int status) {
  auto& closers = Closers();
  while (!closers.empty()) {
    auto closer = std::move(closers.back());
    closers.pop_back();
    closer();
  }
  std::fflush(nullptr);
  // The window system's objects are still alive on main()'s stack; running
  // static destructors under them gains nothing, so leave without them.
  std::_Exit(status);
}
