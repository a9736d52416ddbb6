#pragma once
// The video encoder's module, loaded once, at its first use, from the one
// place beside the running program: <program's folder>/../lib/kavrilon2/
// (build/lib/kavrilon2 for the programs and tests of a build tree,
// <prefix>/lib/kavrilon2 when installed); never from the current folder or
// a path in the environment. Loading code is running code: the file must be
// a regular file, owned by root or this user and writable by no one else,
// and the file checked is the file loaded.

#include <string>

struct KvVideoModule;

// The module, or null with the reason in `why` (the same on every later call).
const KvVideoModule* VideoModule(std::string& why);

// Where the running program looks for the module.
std::string VideoModulePath();
