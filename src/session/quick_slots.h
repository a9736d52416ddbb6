#pragma once
// The quick-save slots: ten per machine set-up (the ROM set and the options
// that choose it), each the whole-machine state file with a thumbnail of
// the screen and the time it was saved, in a folder of the set-up's own.
// The last quick load and the last quick save can be undone: the machine
// as it was before the load, the slot as it was before the save, both kept
// in memory (one of each).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"

inline constexpr int kQuickSlots = 10;

// `$XDG_DATA_HOME/kavrilon2/slots`, with `$HOME/.local/share` standing in for
// an unset or relative XDG_DATA_HOME; empty when neither is usable.
std::string UserSlotFolder();

// The set-up's folder name: the BASIC version, "-floppy" with the floppy
// interface, then eight hex digits of a hash of the ROM bytes in use, so
// two ROM sets of one version keep their slots apart ("basic22-floppy-1f0c9a2e").
std::string SetUpKey(const Machine& m);

struct SlotInfo {
  bool used = false;
  int64_t time = 0;                  // seconds since 1970, when saved
  std::vector<uint8_t> thumbnail;    // PNG bytes; empty when there is none
};

class QuickSlots {
 public:
  explicit QuickSlots(std::string root) : root_(std::move(root)) {}

  // root/<set-up key> for the machine as it stands.
  std::string Folder(const Machine& m) const;
  // Slot 1..kQuickSlots.
  SlotInfo Info(const Machine& m, int slot) const;
  // Empty on success, else what failed. A slot whose state could not be
  // written is as it was.
  std::string Save(Machine& m, int slot, std::span<const uint8_t> thumbnail, int64_t time);
  // Empty on success, else what failed; the machine is then unchanged.
  std::string Load(Machine& m, int slot);

  bool CanUndoLoad() const { return beforeLoad_.has_value(); }
  // The machine as it was before the last quick load.
  std::string UndoLoad(Machine& m);
  bool CanUndoSave() const { return beforeSave_.has_value(); }
  int UndoSaveSlot() const { return beforeSave_ ? beforeSave_->slot : 0; }
  // The slot of the last quick save as it was before it (empty again, if it was).
  std::string UndoSave();

 private:
  struct Content {
    std::string folder;
    int slot = 0;
    bool used = false;
    std::vector<uint8_t> state, thumbnail, time;
  };
  Content Read(const std::string& folder, int slot, bool withState) const;
  std::string Write(const Content& c) const;

  std::string root_;
  std::optional<std::vector<uint8_t>> beforeLoad_;
  std::optional<Content> beforeSave_;
};
