/*
 * Describes the fields of the hardware monitor as data: where each sits, its caption, what it
 * reads and how the value becomes a text and a colour. The Add functions fill one list, frame by
 * frame, and MonitorRows builds it once and hands out the same list from then on. RowLook goes
 * from a row to what it shows now: it either looks up a named field in a device's view and passes
 * it to the row's show function, or lets the row's peek function read the machine. Row positions
 * are relative to the row's frame.
 */
#include "ui/hw_monitor_rows.h"

#include <array>

#include "core/display_chars.h"
#include "core/machine.h"
#include "devices/devices.h"
#include "hw/ports.h"
#include "video/colours.h"

// Indexed by MonitorFrame, so the entries must stand in the order of that enum. The numbers are x,
// y, width and height in the window: the left column spans x 4 to 304, the right one starts at
// 308.
const FrameGeom kMonitorFrames[static_cast<int>(MonitorFrame::Count)] = {
    {"CRT", 4, 2, 300, 216},       {"Memory Bank", 4, 220, 300, 172}, {"INT", 4, 394, 300, 40},
    {"CAS", 4, 436, 90, 40},       {"Slot ID", 98, 436, 206, 40},     {"Serial", 4, 478, 300, 98},
    {"SOUND", 308, 2, 298, 160},   {"FDD", 308, 164, 298, 156},       {"Disk info", 308, 322, 298, 254},
};

namespace {

using F = MonitorFrame;
using Show = std::function<FieldLook(const ViewField&)>;

QString Hex2(int64_t v) { return QString::number(v, 16).toUpper().rightJustified(2, u'0'); }
QString Dec(int64_t v) { return QString::number(v); }
QColor Colour(uint32_t rgb) { return QColor::fromRgb(rgb); }

FieldLook Lamp(bool lit) { return {std::nullopt, lit ? kLit : kUnlit}; }
FieldLook Value(const QString& text) { return {text, kWhite}; }
// A value box that lights green, else shows the button colour.
FieldLook Highlight(const QString& text, bool lit) { return {text, lit ? kLit : kButtonColour}; }
// The RAM flags the machine's ROM keeps: red while set.
FieldLook Alarm(bool set) { return {std::nullopt, set ? kRed : kLit}; }

// How a view's field shows in the commonest boxes and lamps.
FieldLook Decimal(const ViewField& f) { return Value(Dec(f.number)); }
// The value is captured by copy because the returned function lives on in the row long after this
// call.
Show LitWhen(int64_t value) {
  return [value](const ViewField& f) { return Lamp(f.number == value); };
}
Show LitWhenSet() {
  return [](const ViewField& f) { return Lamp(f.number != 0); };
}
// Machine bytes as the screen would show them (the accented letters included).
Show Chars() {
  return [](const ViewField& f) {
    if (f.text.empty()) return FieldLook{std::nullopt, kWhite};
    QString s;
    // char may be signed, so a byte of 80h or more goes through uint8_t first to stay positive.
    for (char c : f.text) s += QChar(static_cast<char16_t>(DisplayChar(static_cast<uint8_t>(c))));
    return Value(s);
  };
}

uint8_t Image(const Machine& m, int offset) { return m.mem.image[static_cast<size_t>(offset)]; }

// A row that shows a field of a device's view.
MonitorRow Row(F frame, QString key, QString caption, FieldKind kind, int x, int y, int w, int captionWidth,
               const char* device, std::string field, Show show) {
  return {frame,  std::move(key),   std::move(caption), kind, x, y, w, captionWidth,
          device, std::move(field), std::move(show),    {}};
}
// A row that reads the machine itself.
MonitorRow Peek(F frame, QString key, QString caption, FieldKind kind, int x, int y, int w, int captionWidth,
                std::function<FieldLook(const Machine&)> peek) {
  // The null device is what tells RowLook to call peek; the view's field and show stay empty.
  return {frame, std::move(key), std::move(caption), kind, x, y, w, captionWidth, nullptr, {}, {}, std::move(peek)};
}

// Makes the name of an array element for the lookup in a view: Indexed("crtc", 8) is "crtc[8]".
std::string Indexed(const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

constexpr std::array<const char*, 18> kCrtCaptions = {
    "char\\col-1", "char\\col*", "H sync-1", "HV width", "rows\\screen", "additional",
    "row\\screen*", "V sync-1", "interlace", "row\\chrow", "Cursor IT", "---",
    "H memory", "L memory", "H cursor", "L cursor", "H pen", "L pen"};

constexpr std::array<int, 9> kBauds = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200};
constexpr std::array<const char*, 4> kSlotCards = {"RS232", "?", "Floppy", "Empty"};

void AddMemory(std::vector<MonitorRow>& rows) {
  // Each page's choices, in the order the memory view numbers them.
  static constexpr std::array<std::array<const char*, 4>, 4> kPages = {{
      {"SYS", "CART", "U0", "U3**"},
      {"U1", "VID*", nullptr, nullptr},
      {"VID", "U2", nullptr, nullptr},
      {"CART", "SYS", "U3", "EXT"},
  }};
  // A choice's place in its page's list is the number that lights it. Page 3 with value 2 lights
  // U3, at x 10 + 216 = 226 and y 30 + 34 = 64. The null entries end the shorter lists.
  for (int page = 0; page < 4; ++page)
    for (int choice = 0; choice < 4 && kPages[page][choice]; ++choice) {
      const QString caption = kPages[page][choice];
      rows.push_back(Row(F::Memory, "Memory Bank/" + QString::number(page) + "/" + caption, caption, FieldKind::Lamp,
                         10 + page * 72, 30 + 17 * choice, 66, 0, "memory", "page" + std::to_string(page),
                         LitWhen(choice)));
    }
  rows.push_back(
      Row(F::Memory, "Memory Bank/HBF ROM", "", FieldKind::Box, 10, 151, 130, 0, "memory", "hbfName", Chars()));
  rows.push_back(
      Row(F::Memory, "Memory Bank/IO memory", "", FieldKind::Box, 150, 151, 130, 0, "memory", "ioName", Chars()));
  struct Select {
    const char* prefix;
    int y;
    const char* field;
  };
  static constexpr Select kSelects[] = {{"IOM", 100, "iomBank"}, {"HBF", 117, "hbfBank"}, {"VID", 134, "vidBank"}};
  for (const Select& s : kSelects)
    for (int i = 0; i < 4; ++i) {
      const QString caption = s.prefix + QString::number(i);
      rows.push_back(Row(F::Memory, "Memory Bank/" + caption, caption, FieldKind::Lamp, 10 + i * 72, s.y, 66, 0,
                         "memory", s.field, LitWhen(i)));
    }
}

void AddCas(std::vector<MonitorRow>& rows) {
  rows.push_back(Row(F::Cas, "CAS/A", "A", FieldKind::Lamp, 6, 16, 36, 0, "tape", "motorA", LitWhenSet()));
  rows.push_back(Row(F::Cas, "CAS/B", "B", FieldKind::Lamp, 46, 16, 36, 0, "tape", "motorB", LitWhenSet()));
}

void AddFloppy(std::vector<MonitorRow>& rows) {
  // The four letter lamps all read "selected" and compare it with their own number, so at most one
  // is lit; the rest of a line reads the drive's own element.
  for (int d = 0; d < 4; ++d) {
    const QString letter(QChar(u'A' + d));
    const QString k = "FDD/" + letter;
    const int y = 16 + d * 20;
    rows.push_back(Row(F::Fdd, k, letter, FieldKind::Lamp, 6, y, 16, 0, "floppy", "selected", LitWhen(d)));
    rows.push_back(
        Row(F::Fdd, k + "/Track", "Track", FieldKind::Box, 26, y, 64, 32, "floppy", Indexed("driveTrack", d), Decimal));
    rows.push_back(Row(F::Fdd, k + "/Sector", "Sector", FieldKind::Box, 92, y, 70, 38, "floppy",
                       Indexed("driveSector", d), Decimal));
    struct Flag {
      const char* caption;
      int x, w;
    };
    static constexpr Flag kFlags[] = {{"M", 166, 22}, {"H", 190, 22}, {"DD", 214, 28}, {"SS", 244, 28}};
    // The caption is also the field's name: drive B's M lamp reads "M[1]". Renaming a caption here
    // would break its lookup.
    for (const Flag& f : kFlags)
      rows.push_back(Row(F::Fdd, k + "/" + f.caption, f.caption, FieldKind::Lamp, f.x, y, f.w, 0, "floppy",
                         Indexed(f.caption, d), LitWhenSet()));
  }
  struct Reg {
    const char* caption;
    const char* field;
    int x, y;
  };
  static constexpr Reg kRegs[] = {
      {"Status", "status", 6, 100},     {"HWStat", "hwStatus", 100, 100},
      {"Command", "command", 194, 100}, {"Parameterf", "parameter", 6, 117},
      {"Track", "track", 100, 117},     {"Sector", "sector", 194, 117},
      {"Data", "data", 6, 134},
  };
  for (const Reg& r : kRegs)
    rows.push_back(Row(F::Fdd, QString("FDD/") + r.caption, r.caption, FieldKind::Box, r.x, r.y, 92, 56, "floppy",
                       r.field, Decimal));

  struct Info {
    const char* caption;
    const char* field;
    int x, y;
    // A plain function pointer lets the table be constexpr, which std::function would not; the
    // functions in it can therefore capture nothing.
    FieldLook (*look)(const ViewField&);
  };
  static constexpr Info kInfo[] = {
      {"Creator", "info.creator", 6, 16, [](const ViewField& f) { return Value(QString::fromLatin1(f.text.c_str())); }},
      {"Sector Size", "info.sectorSize", 150, 16, Decimal},
      {"TotalSector", "info.totalSector", 6, 33, Decimal},
      {"Media", "info.media", 150, 33, Decimal},
      {"SecPerTrack", "info.secPerTrack", 6, 50, Decimal},
      {"Heads", "info.heads", 150, 50, Decimal},
  };
  for (const Info& i : kInfo)
    rows.push_back(Row(F::DiskInfo, QString("Disk info/") + i.caption, i.caption, FieldKind::Box, i.x, i.y, 140, 64,
                       "floppy", i.field, i.look));
}

void AddCrt(std::vector<MonitorRow>& rows) {
  for (int r = 0; r < 18; ++r) {
    const QString caption = kCrtCaptions[static_cast<size_t>(r)];
    rows.push_back(Row(F::Crt, "CRT/R" + QString::number(r), caption, FieldKind::Box, 6 + (r / 9) * 146,
                       16 + (r % 9) * 17, 140, 86, "video", Indexed("crtc", r), [r](const ViewField& f) {
                         const int64_t v = f.number;
                         // Register 8 lights on bit 0; register 10 lights while bits 5 and 6 are
                         // both clear, so 0Eh lights and 2Eh does not.
                         if (r == 8) return Highlight(Hex2(v), v & 1);
                         if (r == 10) return Highlight(Hex2(v), (v & 0x60) == 0);
                         return Value(Hex2(v));
                       }));
  }
  // Only the first box has a caption, 42 wide from x 6, so its value starts at x 48; the others
  // follow at 78, 108 and 138, one every 30 pixels.
  for (int i = 0; i < 4; ++i)
    rows.push_back(Row(F::Crt, "CRT/Palette" + QString::number(i), i == 0 ? "Palette" : "", FieldKind::Box,
                       i == 0 ? 6 : 48 + 30 * i, 172, i == 0 ? 70 : 28, i == 0 ? 42 : 0, "video", Indexed("palette", i),
                       [](const ViewField& f) {
                         return FieldLook{Dec(f.number), Colour(PaletteColour(static_cast<uint8_t>(f.number)))};
                       }));
  rows.push_back(Row(F::Crt, "CRT/Mode", "Mode", FieldKind::Box, 242, 172, 54, 28, "video", "colours", Decimal));
  rows.push_back(
      Row(F::Crt, "CRT/Border", "Border", FieldKind::Box, 172, 172, 66, 38, "video", "border", [](const ViewField& f) {
        return FieldLook{Dec(f.number), Colour(kSixteenColours[f.number & 15])};
      }));
}

void AddSound(std::vector<MonitorRow>& rows) {
  struct Box {
    const char* caption;
    int x, y;
    const char* device;
    const char* field;
    FieldLook (*look)(const ViewField&);
  };
  // Sound IT and Out Enable show the same control byte and differ in the bit that lights them, 20h
  // and 10h: 48 lights both, 16 only the second.
  static constexpr Box kBoxes[] = {
      {"Sound IT", 6, 16, "tone", "control",
       [](const ViewField& f) { return Highlight(Dec(f.number), (f.number & 0x20) != 0); }},
      {"Hz", 150, 16, "tone", "pitch", [](const ViewField& f) { return Value(Dec(SoundHz(int(f.number)))); }},
      {"Pitch", 6, 33, "tone", "pitch", Decimal},
      {"Volume", 150, 33, "tone", "volume", Decimal},
      {" Out Enable", 6, 50, "tone", "control",
       [](const ViewField& f) { return Highlight(Dec(f.number), (f.number & 0x10) != 0); }},
      {" Counter", 150, 50, "cpu", "soundCountdown", Decimal},
  };
  // The key is the caption without its leading space, so " Counter" is found as "SOUND/Counter".
  for (const Box& b : kBoxes)
    rows.push_back(Row(F::Sound, QString("SOUND/") + QString(b.caption).trimmed(), b.caption, FieldKind::Box, b.x, b.y,
                       140, 70, b.device, b.field, b.look));
  rows.push_back(Peek(F::Sound, "SOUND/ACTIVE", "ACTIVE", FieldKind::Lamp, 6, 67, 60, 0,
                      [](const Machine& m) { return Alarm(Image(m, 0x0B14) != 0); }));
  rows.push_back(Peek(F::Sound, "SOUND/IRQ", "IRQ", FieldKind::Lamp, 72, 67, 60, 0,
                      [](const Machine& m) { return Alarm(Image(m, 0x0B15) != 0); }));
}

void AddSerial(std::vector<MonitorRow>& rows) {
  struct Box {
    const char* caption;
    int x, y;
    FieldLook (*look)(const Machine&);
  };
  // The four boxes after the baud rate each decode bits of the one byte at 0B6Ah: 94h reads as 8
  // data bits, parity check 1, odd/even 1 and 2 stop bits.
  static constexpr Box kBoxes[] = {
      {"baud", 6, 16,
       [](const Machine& m) {
         // The byte is an index into kBauds: 6 shows 4800. From 9 up the table has no entry, and
         // the box keeps its text.
         const uint8_t b = Image(m, 0x0B69);
         return b < kBauds.size() ? Value(Dec(kBauds[b])) : FieldLook{std::nullopt, kWhite};
       }},
      {"data bit", 150, 16, [](const Machine& m) { return Value(Dec((Image(m, 0x0B6A) & 0x04) ? 8 : 7)); }},
      {"parity check", 6, 36, [](const Machine& m) { return Value(Dec(Image(m, 0x0B6A) >> 4 & 1)); }},
      {"odd/even", 150, 36, [](const Machine& m) { return Value(Dec((Image(m, 0x0B6A) & 0x20) ? 0 : 1)); }},
      {"stop bit", 6, 56, [](const Machine& m) { return Value(Dec((Image(m, 0x0B6A) & 0x80) ? 2 : 1)); }},
  };
  for (const Box& b : kBoxes)
    rows.push_back(
        Peek(F::Serial, QString("Serial/") + b.caption, b.caption, FieldKind::Box, b.x, b.y, 140, 76, b.look));
  rows.push_back(Peek(F::Serial, "Serial/SER_OK", "SER_OK", FieldKind::Lamp, 150, 56, 60, 0,
                      [](const Machine& m) { return Alarm(Image(m, 0x0B71) != 0); }));
}

void AddSlots(std::vector<MonitorRow>& rows) {
  for (int s = 0; s < 4; ++s) {
    const QString caption = QString::number(s);
    // Each slot has two bits, slot 0 the lowest: E4h gives RS232, ?, Floppy and Empty for slots 0
    // to 3. The mask keeps the index inside kSlotCards.
    rows.push_back(Peek(F::Slot, "Slot ID/" + caption, caption, FieldKind::Box, 4 + s * 50, 16, 50, 10,
                        [s](const Machine& m) { return Value(kSlotCards[PortPeek(m, 0x5A) >> (2 * s) & 3]); }));
  }
}

void AddInt(std::vector<MonitorRow>& rows) {
  for (int i = 0; i < 5; ++i) {
    const QString caption = i < 4 ? "CSTL" + QString::number(i) : QString("CU/SO");
    // These bits are active low, a lamp being lit by a 0: status 1Eh lights CSTL0 alone, 0Fh CU/SO
    // alone.
    rows.push_back(Row(F::Int, "INT/" + caption, caption, FieldKind::Lamp, 6 + i * 58, 16, 54, 0, "cpu", "status",
                       [i](const ViewField& f) { return Lamp(!(f.number >> i & 1)); }));
  }
}

}  // namespace

// The fraction is dropped: pitch 3652 gives 195312.5 / 444 = 439.89, so 439. The pitch must stay
// below 4096, where the divisor would be zero.
int SoundHz(int pitch) { return static_cast<int>(195312.5 / (4096 - pitch)); }

const std::vector<MonitorRow>& MonitorRows() {
  // Built on the first call and not changed after, since HwMonitor matches its labels to the rows
  // by index.
  static const std::vector<MonitorRow> rows = [] {
    std::vector<MonitorRow> r;
    AddMemory(r);
    AddCas(r);
    AddFloppy(r);
    AddCrt(r);
    AddSound(r);
    AddSerial(r);
    AddSlots(r);
    AddInt(r);
    return r;
  }();
  return rows;
}

FieldLook RowLook(const MonitorRow& r, MachineViews& views, const Machine& m) {
  if (!r.device) return r.peek(m);
  const ViewField* f = views.Find(r.device, r.field);
  // A name the views do not know leaves the label's text alone and gives it the button colour.
  return f ? r.show(*f) : FieldLook{std::nullopt, kButtonColour};
}
