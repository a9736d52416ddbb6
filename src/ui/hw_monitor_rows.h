#pragma once
// The hardware monitor's fields as rows of data: each names its frame, its
// caption, its place, the field of a device's view it shows and how that
// value looks (the text and its background). The window builds one widget
// per row and refreshes them all in row order, so a field is one line of
// the table. The few fields that are no device's (the variables the
// machine's ROM keeps in RAM, the slot identification port) read the memory
// image and PortPeek, which change nothing either.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Machine;
struct ViewField;
class MachineViews;

enum class MonitorFrame { Crt, Memory, Int, Cas, Slot, Serial, Sound, Fdd, DiskInfo, Count };

struct FrameGeom {
  const char* caption;
  int x, y, w, h;
};
extern const FrameGeom kMonitorFrames[static_cast<int>(MonitorFrame::Count)];

inline const QColor kLit{0, 255, 0}, kUnlit{0, 0, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255};
// Stands for the window's button colour.
inline const QColor kButtonColour{};

struct FieldLook {
  std::optional<QString> text;  // nothing: the text stays as it was
  QColor back;                  // kButtonColour (invalid): the button colour
};

enum class FieldKind { Lamp, Box };  // a lamp shows its caption inside; a box has it on the left

struct MonitorRow {
  MonitorFrame frame;
  QString key;  // the widget's object name, "<frame>/<caption>" unless the caption repeats
  QString caption;
  FieldKind kind;
  int x, y, w;       // inside the frame
  int captionWidth;  // boxes: the caption's share of w (0: none)
  // The device of the table and the field of its view the row shows; with
  // no device, `peek` reads the machine itself.
  const char* device;
  std::string field;
  std::function<FieldLook(const ViewField&)> show;
  std::function<FieldLook(const Machine&)> peek;
};

// Every field, in the order the timer refreshes them.
const std::vector<MonitorRow>& MonitorRows();

// How row `r` looks now; a field that the view lacks leaves the box as it is.
FieldLook RowLook(const MonitorRow& r, MachineViews& views, const Machine& m);

// The "Hz" field: Int(195312.5 / (4096 - pitch)).
int SoundHz(int pitch);
