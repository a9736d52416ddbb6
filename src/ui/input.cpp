/*
 * Turns PC key events and gamepad states into machine input and keeps the user's choices in
 * QSettings. Key events go through map_ to the machine at once, while a timer collects the line
 * changes that Gamepads reports and passes them to JoySet. Every setter that takes effect ends in
 * Changed, which saves the whole state and then tells the one listener. The constructor restores
 * that same state, so it must have read all of it before its first save.
 */
#include "ui/input.h"

#include <QSettings>
#include <QTimer>
#include <map>

#include "core/machine.h"
#include "keyboard/joystick.h"
#include "keyboard/machine_keys.h"
#include "session/user_files.h"

namespace {
constexpr int kPollMs = 10;
const char kGroup[] = "input/";

struct PresetRow {
  Input::Preset preset;
  const char* name;
  const char* caption;
};
constexpr PresetRow kPresets[] = {{Input::Preset::Hungarian, "hungarian", QT_TRANSLATE_NOOP("Input", "Hungarian positions")},
                                  {Input::Preset::Us, "us", QT_TRANSLATE_NOOP("Input", "US positions")},
                                  {Input::Preset::User, "user", QT_TRANSLATE_NOOP("Input", "My map")}};

struct SourceRow {
  Input::Source source;
  const char* name;
  int pad;  // the pad index, -1: none
};
constexpr SourceRow kSources[] = {
    {Input::Source::FirstPad, "pad1", 0}, {Input::Source::SecondPad, "pad2", 1}, {Input::Source::Keyboard, "keyboard", -1}};

QSettings Settings() { return QSettings("kavrilon2", "kavrilon2"); }
}  // namespace

const char* PresetName(Input::Preset preset) {
  for (const PresetRow& r : kPresets)
    if (r.preset == preset) return r.name;
  return "hungarian";
}

QString PresetCaption(Input::Preset preset) {
  for (const PresetRow& r : kPresets)
    if (r.preset == preset) return Input::tr(r.caption);
  return {};
}

Input::Input(Machine& m, QObject* parent) : QObject(parent), m_(m), pads_(std::make_unique<Gamepads>()) {
  QSettings s = Settings();
  const QString preset = s.value(QString(kGroup) + "keyMap", "hungarian").toString();
  // An unknown name matches no row and leaves the default from the class, Hungarian.
  for (const PresetRow& r : kPresets)
    if (preset == r.name) preset_ = r.preset;
  userMapFile_ = s.value(QString(kGroup) + "userMapFile").toString();
  if (preset_ == Preset::Us) map_ = KeyMap::Us();
  if (preset_ == Preset::User) {
    // A map file gone or spoilt since: the default map, said on stderr.
    QString error;
    // On failure only the preset falls back; userMapFile_ keeps its path, so the keyboard dialog
    // still offers that file.
    if (auto read = ReadMapFile(userMapFile_, error))
      map_ = *read;
    else
      preset_ = Preset::Hungarian, qWarning("key map %s: %s", qPrintable(userMapFile_), qPrintable(error));
  }
  const QString source = s.value(QString(kGroup) + "joystick", "pad1").toString();
  for (const SourceRow& r : kSources)
    if (source == r.name) source_ = r.source;
  cursorKeysWithPad_ = s.value(QString(kGroup) + "cursorKeysWithPad", false).toBool();
  // Without a stored mapping the pads keep their own; a stored text that does not parse is ignored
  // the same way.
  if (auto mapping = PadMapping::Parse(s.value(QString(kGroup) + "padMapping").toString().toStdString());
      mapping && s.contains(QString(kGroup) + "padMapping"))
    pads_->SetMapping(*mapping);
  // Must come after all the reads above: SetSource saves every setting, so one not yet read would
  // be overwritten with its default. No listener is set yet, so only the save and a first poll
  // happen.
  SetSource(source_);
  poll_ = new QTimer(this);
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, &Input::PollPads);
  poll_->start();
}

Input::~Input() = default;

void Input::Key(int code, bool down) { map_.Key(m_, code, down, joystickKeysOff()); }

void Input::PollPads() {
  for (const JoyChange& c : pads_->Poll()) JoySet(m_, c.line, c.down);
}

bool Input::joystickKeysOff() const { return source_ != Source::Keyboard && pads_->driving() && !cursorKeysWithPad_; }

QString Input::SetMap(Preset preset, const KeyMap& map, const QString& file) {
  if (preset == Preset::User) {
    // The file is written first, so a failed write returns with the map, the path and the preset
    // unchanged, and no setting is saved.
    if (const std::string e = WriteKeyMapFile(file.toStdString(), map); !e.empty())
      return "cannot write " + file + ": " + QString::fromStdString(e);
    userMapFile_ = file;
    map_ = map;
  } else {
    map_ = preset == Preset::Us ? KeyMap::Us() : KeyMap();
  }
  preset_ = preset;
  Changed();
  return {};
}

std::optional<KeyMap> Input::ReadMapFile(const QString& file, QString& error) {
  KeyMapRead read = ReadKeyMapFile(file.toStdString());
  if (!read.unreadable.empty())
    error = "cannot read " + file + ": " + QString::fromStdString(read.unreadable);
  else if (!read.map)
    error = file + ": " + QString::fromStdString(read.wrong);
  return std::move(read.map);
}

void Input::SetSource(Source source) {
  source_ = source;
  // Keyboard passes -1, which stands for no pad.
  for (const SourceRow& r : kSources)
    if (r.source == source) pads_->Choose(r.pad);
  PollPads();  // a pad no longer chosen lets go of its lines now
  Changed();
}

void Input::SetCursorKeysWithPad(bool on) {
  cursorKeysWithPad_ = on;
  Changed();
}

void Input::SetPadMapping(const PadMapping& mapping) {
  pads_->SetMapping(mapping);
  Changed();
}

void Input::Changed() {
  Save();
  if (changed) changed();
}

void Input::Save() const {
  QSettings s = Settings();
  s.setValue(QString(kGroup) + "keyMap", PresetName(preset_));
  s.setValue(QString(kGroup) + "userMapFile", userMapFile_);
  for (const SourceRow& r : kSources)
    if (r.source == source_) s.setValue(QString(kGroup) + "joystick", r.name);
  s.setValue(QString(kGroup) + "cursorKeysWithPad", cursorKeysWithPad_);
  s.setValue(QString(kGroup) + "padMapping", QString::fromStdString(pads_->mapping().Text()));
}

QString Input::Listing() const {
  std::map<std::pair<int, int>, QStringList> pcKeys;
  for (const KeyBinding& b : map_.Bindings()) pcKeys[{b.row, b.bit}] << QString::fromStdString(KeyName(b.code));
  QString out = tr("Key map: %1").arg(preset_ == Preset::User ? userMapFile_ : PresetCaption(preset_)) + "\n";
  out += QString("  %1 %2\n").arg(tr("machine key"), -12).arg(tr("PC keys"));
  for (const MachineKey& k : MachineKeys()) {
    // SHIFT entries can share a row and bit; only the entry that MachineKeyAt returns for that
    // place is printed. The test compares addresses, so k must stay a reference into the table.
    if (k.legend == std::string("SHIFT") && &k != MachineKeyAt(k.row, k.bit)) continue;  // listed once
    const QString legend = *k.legend ? QString::fromUtf8(k.legend) : QString("SPACE");
    const QStringList keys = pcKeys[{k.row, k.bit}];
    // The legend is padded on the right to 12 characters: SHIFT gets 7 spaces, and the PC keys
    // start after 2 + 12 + 1 = 15 characters.
    out += QString("  %1 %2\n").arg(legend, -12).arg(keys.isEmpty() ? tr("(none)") : keys.join(' '));
  }
  return out;
}
