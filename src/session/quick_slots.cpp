/*
 * Keeps whole-machine snapshots in numbered slots on disk and can take back the last save and the
 * last load. Save, Load and Info work out the folder from the machine's ROM bytes and options, so
 * a slot belongs to one set-up. Save reads the old slot into memory, writes the new one, then
 * keeps the old one for UndoSave; Load encodes the running machine before restoring over it and
 * keeps that for UndoLoad. An undo copy is replaced only once the operation has taken effect, so a
 * refused load or an unwritten state leaves the earlier undo available.
 */
#include "session/quick_slots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/rom_folder.h"
#include "session/media_files.h"
#include "session/state_codec.h"
#include "session/state_file.h"

namespace {

constexpr int kSystemRomBytes = 0x4000, kExtensionRomBytes = 0x2000, kFloppyRomBytes = 0x4000;
constexpr size_t kLongestThumbnail = size_t(4) << 20;
// The time is stored as decimal text, and an int64_t needs at most 20 characters with its sign.
constexpr size_t kLongestTime = 32;

// The files of slot n: "slot-03.kvstate", "slot-03.png", "slot-03.time".
std::string SlotFile(const std::string& folder, int slot, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/slot-%02d%s", slot, extension);
  return folder + name;
}

// A file that is missing reads as empty; any other failure is told.
std::string ReadIfThere(const std::string& path, std::vector<uint8_t>& bytes, size_t limit) {
  bytes.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  return ReadRegularFile(path, bytes, limit);
}

}  // namespace

std::string UserSlotFolder() { return UserDataFolder("slots"); }

std::string SetUpKey(const Machine& m) {
  uint32_t hash = 2166136261u;  // FNV-1a over the ROM regions in use
  // The 32-bit product wraps, as this hash requires. Another order of bytes or regions would give
  // other folder names, and existing slots would no longer be found.
  auto add = [&](int from, int count) {
    for (int i = from; i < from + count; ++i) hash = (hash ^ m.mem.image[static_cast<size_t>(i)]) * 16777619u;
  };
  add(kSys, kSystemRomBytes);
  add(kExt, kExtensionRomBytes);
  // The floppy ROM counts only with the interface on, so without it the contents of that region do
  // not change the key.
  if (m.options.floppy) add(kHbf, kFloppyRomBytes);
  char key[48];
  std::snprintf(key, sizeof key, "%s%s-%08x", m.options.basic22 ? "basic22" : "basic12",
                m.options.floppy ? "-floppy" : "", hash);
  return key;
}

std::string QuickSlots::Folder(const Machine& m) const { return root_ + "/" + SetUpKey(m); }

QuickSlots::Content QuickSlots::Read(const std::string& folder, int slot, bool withState) const {
  Content c;
  // Folder and number travel with the content, so UndoSave writes back to the place it was read
  // from even if the machine's set-up has changed since.
  c.folder = folder;
  c.slot = slot;
  const std::string state = SlotFile(folder, slot, kStateExtension);
  // Without withState the state's bytes stay unread and c.state is empty; Info only needs to know
  // that the file is there.
  c.used = IsRegularFile(state) && (!withState || ReadRegularFile(state, c.state, kLongestStateFile).empty());
  if (!c.used) return c;
  // A thumbnail or time that cannot be read leaves the slot usable, shown without it.
  ReadIfThere(SlotFile(folder, slot, ".png"), c.thumbnail, kLongestThumbnail);
  ReadIfThere(SlotFile(folder, slot, ".time"), c.time, kLongestTime);
  return c;
}

SlotInfo QuickSlots::Info(const Machine& m, int slot) const {
  const Content c = Read(Folder(m), slot, false);
  SlotInfo info{c.used, 0, c.thumbnail};
  // The bytes have no terminating zero, so they go through a string first; text that is no number
  // gives 0.
  if (c.used && !c.time.empty()) info.time = std::strtoll(std::string(c.time.begin(), c.time.end()).c_str(), nullptr, 10);
  return info;
}

// The state first: a slot is in use exactly when its state file is there,
// and a state that could not be written leaves the slot as it was.
std::string QuickSlots::Write(const Content& c) const {
  const std::string state = SlotFile(c.folder, c.slot, kStateExtension);
  const std::string others[] = {SlotFile(c.folder, c.slot, ".png"), SlotFile(c.folder, c.slot, ".time")};
  if (!c.used) {
    std::error_code ec;
    // Removing a file that is not there is no error, so a slot without a thumbnail clears too.
    // With the state gone first, a failure on the other two still leaves the slot empty.
    for (const std::string& f : {state, others[0], others[1]})
      if (std::filesystem::remove(f, ec); ec) return "cannot remove " + f + ": " + ec.message();
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(c.folder, ec);
  if (ec) return "cannot make the folder " + c.folder + ": " + ec.message();
  if (std::string e = WriteFileAtomic(state, c.state); !e.empty()) return WriteFailure(state, e);
  // An empty thumbnail is written as an empty file, which replaces the previous save's picture and
  // reads back as none.
  const std::vector<uint8_t>* bytes[] = {&c.thumbnail, &c.time};
  for (int i = 0; i < 2; ++i)
    if (std::string e = WriteFileAtomic(others[i], *bytes[i]); !e.empty()) return WriteFailure(others[i], e);
  return {};
}

std::string QuickSlots::Save(Machine& m, int slot, std::span<const uint8_t> thumbnail, int64_t time) {
  if (root_.empty()) return "no folder for the quick-save slots (neither XDG_DATA_HOME nor HOME is set)";
  const std::string folder = Folder(m);
  // Read with its state, and before Write replaces the files, since this copy is all that UndoSave
  // has to work from.
  Content before = Read(folder, slot, true);
  const std::string stamp = std::to_string(time);
  Content now;
  now.folder = folder;
  now.slot = slot;
  now.used = true;
  now.state = EncodeState(m);
  now.thumbnail.assign(thumbnail.begin(), thumbnail.end());
  now.time.assign(stamp.begin(), stamp.end());
  const std::string failed = Write(now);
  // Once the new state is in the slot, its save can be undone, also when the thumbnail failed after it.
  if (failed.empty() || Read(folder, slot, true).state == now.state) beforeSave_ = std::move(before);
  return failed;
}

std::string QuickSlots::Load(Machine& m, int slot) {
  const std::string file = SlotFile(Folder(m), slot, kStateExtension);
  std::vector<uint8_t> bytes;
  if (std::string e = ReadRegularFile(file, bytes, kLongestStateFile); !e.empty()) return ReadFailure(file, e);
  // Must come before RestoreState, which overwrites the machine captured here.
  std::vector<uint8_t> before = EncodeState(m);
  if (std::string why = RestoreState(m, bytes); !why.empty()) return StateRefusal(file, why);
  ReopenStateFiles(m);
  beforeLoad_ = std::move(before);
  return {};
}

std::string QuickSlots::UndoLoad(Machine& m) {
  if (!beforeLoad_) return "no quick load to undo";
  if (std::string why = RestoreState(m, *beforeLoad_); !why.empty()) return "cannot undo the load: " + why;
  ReopenStateFiles(m);
  // Dropped only after the restore, so a failed undo can be tried again.
  beforeLoad_.reset();
  return {};
}

std::string QuickSlots::UndoSave() {
  if (!beforeSave_) return "no quick save to undo";
  // A slot that was empty before the save has used false, so here Write removes its files instead
  // of writing them.
  if (std::string e = Write(*beforeSave_); !e.empty()) return e;
  beforeSave_.reset();
  return {};
}
