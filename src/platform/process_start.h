#pragma once
// Starting a companion program detached: in a session of its own, with
// standard input and output on /dev/null, not waited for, and never left
// behind as a zombie of ours.

#include <string>
#include <vector>

// Empty on success, else the reason (the program cannot be run).
std::string StartDetached(const std::string& program, const std::vector<std::string>& args = {});
