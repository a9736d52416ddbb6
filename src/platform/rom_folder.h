#pragma once
// Where the machine's ROM set is found. The folders are tried in order
// (the one the user chose, the current folder, the user's data folder);
// the first that holds every file of the set wins. Plain C++ over the file
// system, so the runner and the tests use it as the emulator does.

#include <string>
#include <vector>

using RomNames = std::vector<std::string>;

// True when `folder` (empty: the current folder) holds every file of `names` as a regular file.
bool HoldsRomSet(const std::string& folder, const RomNames& names);

// `$XDG_DATA_HOME/kavrilon2/<name>`, with `$HOME/.local/share` standing in for
// an unset or relative XDG_DATA_HOME; empty when neither is usable.
std::string UserDataFolder(const std::string& name);

// The user's ROM folder: UserDataFolder("roms").
std::string UserRomFolder();

struct RomSearch {
  bool found = false;
  std::string folder;               // the folder that holds the set ("" is the current folder)
  std::vector<std::string> looked;  // every folder tried, as shown to the user
};

// Tries `chosen` (when not empty), the current folder, then UserRomFolder().
RomSearch FindRomFolder(const std::string& chosen, const RomNames& names);

// The folders of a search as one line: "/a, /b, /c".
std::string LookedList(const RomSearch& search);
