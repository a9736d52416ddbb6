#pragma once
// Where a remote debugging server listens: "[HOST:]PORT", the loopback
// address unless HOST is given.

#include <string>

inline constexpr char kLoopbackHost[] = "127.0.0.1";

// Empty on success, else why not. HOST may be "[v6]"; it is empty when the
// text names none.
std::string ParseListenAddress(const std::string& text, std::string& host, int& port);
