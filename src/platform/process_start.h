#pragma once
// Starting a companion program detached: in a session of its own, with
// standard input and output on /dev/null, not waited for, and never left
// behind as a zombie of ours.

#include <string>
#include <vector>

// Empty on success, else the reason (the program cannot be run). A
// `lifeline` descriptor is handed to the program as its descriptor 3.
std::string StartDetached(const std::string& program, const std::vector<std::string>& args = {}, int lifeline = -1);

// The read end of a pipe whose write end this process alone holds, made on
// first use: a program started with it sees the pipe end as soon as this
// process is gone, however it ends. It has no name, so no other user can
// take or fake it. -1 when no pipe can be made.
int Lifeline();
inline constexpr int kLifelineChildFd = 3;
// True once the process at the other end of a lifeline has ended.
bool LifelineCut(int fd);
