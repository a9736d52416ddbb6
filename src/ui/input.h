#pragma once
// What the PC's keyboard and gamepads do to the machine: the active key map
// (the Hungarian positions, the US preset or the user's map file), the
// joystick's source (the first or second gamepad, or the keyboard alone),
// and whether the keys bound to the joystick still press it while a pad
// drives it. Kept in the settings ("input/..."); a 10 ms timer polls the
// pads, so a pad is read between frames like any window event.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "keyboard/key_map.h"
#include "platform/gamepads.h"

struct Machine;
class QTimer;

class Input : public QObject {
  Q_OBJECT
 public:
  enum class Preset { Hungarian, Us, User };
  enum class Source { FirstPad, SecondPad, Keyboard };

  explicit Input(Machine& m, QObject* parent = nullptr);
  ~Input() override;

  // A PC key event from the screen picture.
  void Key(int code, bool down);
  // Polls the gamepads and moves the joystick lines (the timer's handler).
  void PollPads();

  const KeyMap& map() const { return map_; }
  Preset preset() const { return preset_; }
  const QString& userMapFile() const { return userMapFile_; }
  // Chooses a preset. For User, `map` is the map to use, saved to
  // `file`; an empty string on success, else why the file could not be written.
  QString SetMap(Preset preset, const KeyMap& map = KeyMap(), const QString& file = {});
  // Reads a user map file; on failure returns nothing and sets `error`.
  static std::optional<KeyMap> ReadMapFile(const QString& file, QString& error);

  Source source() const { return source_; }
  void SetSource(Source source);
  bool cursorKeysWithPad() const { return cursorKeysWithPad_; }
  void SetCursorKeysWithPad(bool on);
  void SetPadMapping(const PadMapping& mapping);
  Gamepads& pads() { return *pads_; }
  // A pad drives the joystick now, so the joystick keys are off unless the user keeps them.
  bool joystickKeysOff() const;

  // The active map as the help panel lists it: each machine key and the PC keys on it.
  QString Listing() const;
  // Called after any change (the help panel shows the new listing).
  std::function<void()> changed;

  QTimer* pollTimer() const { return poll_; }

 private:
  void Save() const;
  void Changed();

  Machine& m_;
  KeyMap map_;
  Preset preset_ = Preset::Hungarian;
  QString userMapFile_;
  Source source_ = Source::FirstPad;
  bool cursorKeysWithPad_ = false;
  std::unique_ptr<Gamepads> pads_;
  QTimer* poll_ = nullptr;
};

// The preset's name in the settings and on the dialog ("hungarian", "us", "user").
const char* PresetName(Input::Preset preset);
// The preset as the windows name it ("Hungarian positions").
QString PresetCaption(Input::Preset preset);
