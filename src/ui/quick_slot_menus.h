#pragma once
// File / "Quick save" and "Quick load": the ten quick-save slots of the
// machine's set-up, each item showing the slot's thumbnail and time (an
// empty slot says so, and cannot be loaded), and "Undo load" / "Undo save".
// The keys work on the current slot: the one last saved, loaded or chosen
// with the next/previous slot keys. Saves and loads wait for the frame's end.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "session/quick_slots.h"

class QAction;
class QMenu;
struct Machine;

class QuickSlotMenus : public QObject {
  Q_OBJECT
 public:
  // Adds the submenus and the undo items to `file`; the slots live under `root`.
  QuickSlotMenus(Machine& m, QMenu* file, const std::string& root, QObject* parent);

  // Every item by its path: "File/Quick save/Slot 3", "File/Quick load/Current slot",
  // "File/Undo load", "File/Quick slot/Next", ...
  const QHash<QString, QAction*>& items() const { return items_; }

  void Save(int slot);
  void Load(int slot);
  void UndoLoad();
  void UndoSave();
  // The current slot one on (step 1) or back (-1), round the ten.
  void ChooseSlot(int step);
  int current() const { return current_; }
  // The items' captions and icons as the slots are on disk now.
  void RefreshItems();

  // A one-line notice (the window's status bar), and the focus back to the screen.
  std::function<void(const QString&)> notice;
  std::function<void()> done;
  // The time a save is stamped with (now, by default).
  std::function<int64_t()> now;

 private:
  QAction* Add(QMenu* menu, const QString& path, std::function<void()> handler);
  QString SlotCaption(int slot, const SlotInfo& info) const;
  void Tell(const std::string& failure, const QString& success);

  Machine& m_;
  QuickSlots slots_;
  QHash<QString, QAction*> items_;
  int current_ = 1;
};
