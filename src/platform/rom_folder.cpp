/*
 * Finds a folder holding the complete ROM set: the chosen one first, then the working directory,
 * then the user's data folder. The first full match wins, and each folder tried is noted in
 * readable form for a message.
 */
#include "platform/rom_folder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"

namespace {

// A folder as the user will recognise it in a message: absolute, without "./".
std::string Shown(const std::string& folder) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
  std::string text = ec ? folder : absolute.string();
  // The root "/" stays whole, while "/opt/roms/" becomes "/opt/roms".
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

// An empty folder means the working directory, so the bare name is tested, not "/name".
bool HoldsRomSet(const std::string& folder, const RomNames& names) {
  for (const std::string& name : names)
    if (!IsRegularFile(folder.empty() ? name : folder + "/" + name)) return false;
  return true;
}

// A relative path in either variable is ignored; with neither usable the result is empty and
// FindRomFolder skips this candidate.
std::string UserDataFolder(const std::string& name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/kavrilon2/" + name;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/kavrilon2/" + name;
  return {};
}

std::string UserRomFolder() { return UserDataFolder("roms"); }

RomSearch FindRomFolder(const std::string& chosen, const RomNames& names) {
  std::vector<std::string> candidates;
  if (!chosen.empty()) candidates.push_back(chosen);
  candidates.push_back("");
  if (std::string user = UserRomFolder(); !user.empty()) candidates.push_back(user);
  RomSearch search;
  for (const std::string& folder : candidates) {
    search.looked.push_back(Shown(folder));
    if (HoldsRomSet(folder, names)) {
      search.found = true;
      // Kept as given, so it can be empty on success: test found, not folder.
      search.folder = folder;
      return search;
    }
  }
  return search;
}

std::string LookedList(const RomSearch& search) {
  std::string line;
  for (const std::string& folder : search.looked) line += (line.empty() ? "" : ", ") + folder;
  return line;
}
