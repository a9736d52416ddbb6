#pragma once
// Runs a command line through the shell and collects its exit status and
// standard output (standard error goes to `stderrFile` when given).

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProcessResult {
  int status = -1;
  std::string out;
};

inline ProcessResult RunProcess(const std::string& command) {
  ProcessResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}
