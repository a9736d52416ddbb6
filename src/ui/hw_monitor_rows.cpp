#include "ui/hw_monitor_rows.h"

#include <array>

#include "core/machine.h"
#include "core/display_chars.h"
#include "hw/memory.h"
#include "hw/ports.h"
#include "media/floppy.h"
#include "video/colours.h"

const FrameGeom kMonitorFrames[static_cast<int>(MonitorFrame::Count)] = {
    {"CRT", 4, 2, 300, 216},       {"Memory Bank", 4, 220, 300, 172}, {"INT", 4, 394, 300, 40},
    {"CAS", 4, 436, 90, 40},       {"Slot ID", 98, 436, 206, 40},     {"Serial", 4, 478, 300, 98},
    {"SOUND", 308, 2, 298, 160},   {"FDD", 308, 164, 298, 156},       {"Disk info", 308, 322, 298, 254},
};

namespace {

using F = MonitorFrame;

QString Hex2(int v) { return QString::number(v, 16).toUpper().rightJustified(2, u'0'); }
QString Dec(long long v) { return QString::number(v); }
QColor Colour(uint32_t rgb) { return QColor::fromRgb(rgb); }

FieldLook Lamp(bool lit) { return {std::nullopt, lit ? kLit : kUnlit}; }
FieldLook Value(const QString& text) { return {text, kWhite}; }
// A value box that lights green, else shows the button colour.
FieldLook Highlight(const QString& text, bool lit) { return {text, lit ? kLit : kButtonColour}; }
// The RAM flags the machine's ROM keeps: red while set.
FieldLook Alarm(bool set) { return {std::nullopt, set ? kRed : kLit}; }

uint8_t Image(const Machine& m, int offset) { return m.mem.image[static_cast<size_t>(offset)]; }
uint8_t Port(const Machine& m, int n) { return m.ports[static_cast<size_t>(n)]; }

QString Chars(const uint8_t (&b)[4]) {
  QString s;
  for (uint8_t c : b) s += QChar(static_cast<char16_t>(DisplayChar(c)));
  return s;
}

int Pitch(const Machine& m) { return (Port(m, 5) & 0x0F) * 256 + Port(m, 4); }

constexpr std::array<const char*, 18> kCrtCaptions = {
    "char\\col-1", "char\\col*", "H sync-1", "HV width", "rows\\screen", "additional",
    "row\\screen*", "V sync-1", "interlace", "row\\chrow", "Cursor IT", "---",
    "H memory", "L memory", "H cursor", "L cursor", "H pen", "L pen"};

constexpr std::array<int, 9> kBauds = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200};
constexpr std::array<const char*, 4> kSlotCards = {"RS232", "?", "Floppy", "Empty"};

void AddMemory(std::vector<MonitorRow>& rows) {
  struct Entry {
    int page;
    const char* caption;
    bool (*lit)(const Machine&);
  };
  static constexpr Entry kPages[] = {
      {0, "SYS", [](const Machine& m) { return (Port(m, 2) & 0x18) == 0x00; }},
      {0, "CART", [](const Machine& m) { return (Port(m, 2) & 0x18) == 0x08; }},
      {0, "U0", [](const Machine& m) { return (Port(m, 2) & 0x18) == 0x10; }},
      {0, "U3**", [](const Machine& m) { return (Port(m, 2) & 0x18) == 0x18; }},
      {1, "U1", [](const Machine& m) { return !(Port(m, 2) & 0x04); }},
      {1, "VID*", [](const Machine& m) { return (Port(m, 2) & 0x04) != 0; }},
      {2, "VID", [](const Machine& m) { return !(Port(m, 2) & 0x20); }},
      {2, "U2", [](const Machine& m) { return (Port(m, 2) & 0x20) != 0; }},
      {3, "CART", [](const Machine& m) { return (Port(m, 2) & 0xC0) == 0x00; }},
      {3, "SYS", [](const Machine& m) { return (Port(m, 2) & 0xC0) == 0x40; }},
      {3, "U3", [](const Machine& m) { return (Port(m, 2) & 0xC0) == 0x80; }},
      {3, "EXT", [](const Machine& m) { return (Port(m, 2) & 0xC0) == 0xC0; }},
  };
  int line[4] = {};
  for (const Entry& e : kPages) {
    const QString page = QString::number(e.page);
    rows.push_back({F::Memory, "Memory Bank/" + page + "/" + e.caption, e.caption, FieldKind::Lamp, 10 + e.page * 72,
                    30 + 17 * line[e.page]++, 66, 0, [lit = e.lit](Machine& m) { return Lamp(lit(m)); }});
  }
  rows.push_back({F::Memory, "Memory Bank/HBF ROM", "", FieldKind::Box, 10, 151, 130, 0, [](Machine& m) {
                    const uint8_t b[4] = {Image(m, kHbf), Image(m, kHbf + 1), Image(m, kHbf + 2), Image(m, kHbf + 3)};
                    return Value(Chars(b));
                  }});
  rows.push_back({F::Memory, "Memory Bank/IO memory", "", FieldKind::Box, 150, 151, 130, 0, [](Machine& m) {
                    if (Port(m, 2) < 0xC0) return FieldLook{std::nullopt, kWhite};
                    uint8_t b[4];
                    for (int i = 0; i < 4; ++i) b[i] = MemPeek(m, 0xC000 + i);
                    return Value(Chars(b));
                  }});
  struct Select {
    const char* prefix;
    int y;
    int (*index)(const Machine&);
  };
  static constexpr Select kSelects[] = {
      {"IOM", 100, [](const Machine& m) { return Port(m, 3) >> 6 & 3; }},
      {"HBF", 117, [](const Machine& m) { return Port(m, 24) >> 4 & 3; }},
      {"VID", 134, [](const Machine& m) { return Port(m, 15) >> 4 & 3; }},
  };
  for (const Select& s : kSelects)
    for (int i = 0; i < 4; ++i) {
      const QString caption = s.prefix + QString::number(i);
      rows.push_back({F::Memory, "Memory Bank/" + caption, caption, FieldKind::Lamp, 10 + i * 72, s.y, 66, 0,
                      [i, index = s.index](Machine& m) { return Lamp(index(m) == i); }});
    }
}

void AddCas(std::vector<MonitorRow>& rows) {
  rows.push_back({F::Cas, "CAS/A", "A", FieldKind::Lamp, 6, 16, 36, 0,
                  [](Machine& m) { return Lamp((Port(m, 5) & 0x40) != 0); }});
  rows.push_back({F::Cas, "CAS/B", "B", FieldKind::Lamp, 46, 16, 36, 0,
                  [](Machine& m) { return Lamp((Port(m, 5) & 0x80) != 0); }});
}

void AddFloppy(std::vector<MonitorRow>& rows) {
  for (int d = 0; d < 4; ++d) {
    const QString letter(QChar(u'A' + d));
    const QString k = "FDD/" + letter;
    const int y = 16 + d * 20;
    rows.push_back({F::Fdd, k, letter, FieldKind::Lamp, 6, y, 16, 0,
                    [d](Machine& m) { return Lamp(FdcDisplay(m).selected == d); }});
    rows.push_back({F::Fdd, k + "/Track", "Track", FieldKind::Box, 26, y, 64, 32,
                    [d](Machine& m) { return Value(Dec(FdcDisplay(m).drives[d].track)); }});
    rows.push_back({F::Fdd, k + "/Sector", "Sector", FieldKind::Box, 92, y, 70, 38,
                    [d](Machine& m) { return Value(Dec(FdcDisplay(m).drives[d].sector)); }});
    struct Flag {
      const char* caption;
      bool FdcDriveView::*flag;
      int x, w;
    };
    static constexpr Flag kFlags[] = {{"M", &FdcDriveView::m, 166, 22},
                                      {"H", &FdcDriveView::h, 190, 22},
                                      {"DD", &FdcDriveView::dd, 214, 28},
                                      {"SS", &FdcDriveView::ss, 244, 28}};
    for (const Flag& f : kFlags)
      rows.push_back({F::Fdd, k + "/" + f.caption, f.caption, FieldKind::Lamp, f.x, y, f.w, 0,
                      [d, flag = f.flag](Machine& m) { return Lamp(FdcDisplay(m).drives[d].*flag); }});
  }
  struct Reg {
    const char* caption;
    int FdcView::*field;
    int x, y;
  };
  static constexpr Reg kRegs[] = {
      {"Status", &FdcView::status, 6, 100},       {"HWStat", &FdcView::hwStatus, 100, 100},
      {"Command", &FdcView::command, 194, 100},   {"Parameterf", &FdcView::parameter, 6, 117},
      {"Track", &FdcView::track, 100, 117},       {"Sector", &FdcView::sector, 194, 117},
      {"Data", &FdcView::data, 6, 134},
  };
  for (const Reg& r : kRegs)
    rows.push_back({F::Fdd, QString("FDD/") + r.caption, r.caption, FieldKind::Box, r.x, r.y, 92, 56,
                    [field = r.field](Machine& m) { return Value(Dec(FdcDisplay(m).*field)); }});

  struct Info {
    const char* caption;
    int x, y;
    QString (*text)(const FdcView&);
  };
  static constexpr Info kInfo[] = {
      {"Creator", 6, 16, [](const FdcView& v) { return QString::fromLatin1(v.creator.c_str()); }},
      {"Sector Size", 150, 16, [](const FdcView& v) { return Dec(v.sectorSize); }},
      {"TotalSector", 6, 33, [](const FdcView& v) { return Dec(v.totalSectors); }},
      {"Media", 150, 33, [](const FdcView& v) { return Dec(v.media); }},
      {"SecPerTrack", 6, 50, [](const FdcView& v) { return Dec(v.secPerTrack); }},
      {"Heads", 150, 50, [](const FdcView& v) { return Dec(v.heads); }},
  };
  for (const Info& i : kInfo)
    rows.push_back({F::DiskInfo, QString("Disk info/") + i.caption, i.caption, FieldKind::Box, i.x, i.y, 140, 64,
                    [text = i.text](Machine& m) { return Value(text(FdcDisplay(m))); }});
}

void AddCrt(std::vector<MonitorRow>& rows) {
  for (int r = 0; r < 18; ++r) {
    const QString caption = kCrtCaptions[static_cast<size_t>(r)];
    rows.push_back({F::Crt, "CRT/R" + QString::number(r), caption, FieldKind::Box, 6 + (r / 9) * 146,
                    16 + (r % 9) * 17, 140, 86, [r](Machine& m) {
                      const int v = m.crtc[static_cast<size_t>(r)];
                      if (r == 8) return Highlight(Hex2(v), v & 1);
                      if (r == 10) return Highlight(Hex2(v), (v & 0x60) == 0);
                      return Value(Hex2(v));
                    }});
  }
  for (int i = 0; i < 4; ++i)
    rows.push_back({F::Crt, "CRT/Palette" + QString::number(i), i == 0 ? "Palette" : "", FieldKind::Box,
                    i == 0 ? 6 : 48 + 30 * i, 172, i == 0 ? 70 : 28, i == 0 ? 42 : 0, [i](Machine& m) {
                      const uint8_t p = Port(m, 96 + i);
                      return FieldLook{Dec(p), Colour(PaletteColour(p))};
                    }});
  rows.push_back({F::Crt, "CRT/Mode", "Mode", FieldKind::Box, 242, 172, 54, 28, [](Machine& m) {
                    static constexpr int kColours[4] = {2, 4, 16, 16};
                    return Value(Dec(kColours[Port(m, 6) & 3]));
                  }});
  rows.push_back({F::Crt, "CRT/Border", "Border", FieldKind::Box, 172, 172, 66, 38, [](Machine& m) {
                    const int index = BorderIndex(Port(m, 0));
                    return FieldLook{Dec(index), Colour(kSixteenColours[index])};
                  }});
}

void AddSound(std::vector<MonitorRow>& rows) {
  struct Box {
    const char* caption;
    int x, y;
    FieldLook (*look)(Machine&);
  };
  static constexpr Box kBoxes[] = {
      {"Sound IT", 6, 16, [](Machine& m) { return Highlight(Dec(Port(m, 5)), (Port(m, 5) & 0x20) != 0); }},
      {"Hz", 150, 16, [](Machine& m) { return Value(Dec(SoundHz(Pitch(m)))); }},
      {"Pitch", 6, 33, [](Machine& m) { return Value(Dec(Pitch(m))); }},
      {"Volume", 150, 33, [](Machine& m) { return Value(Dec((Port(m, 6) >> 2) & 0x0F)); }},
      {" Out Enable", 6, 50, [](Machine& m) { return Highlight(Dec(Port(m, 5)), (Port(m, 5) & 0x10) != 0); }},
      {" Counter", 150, 50, [](Machine& m) { return Value(Dec(m.cpu.soundCountdown)); }},
  };
  for (const Box& b : kBoxes)
    rows.push_back({F::Sound, QString("SOUND/") + QString(b.caption).trimmed(), b.caption, FieldKind::Box, b.x, b.y,
                    140, 70, b.look});
  rows.push_back({F::Sound, "SOUND/ACTIVE", "ACTIVE", FieldKind::Lamp, 6, 67, 60, 0,
                  [](Machine& m) { return Alarm(Image(m, 0x0B14) != 0); }});
  rows.push_back({F::Sound, "SOUND/IRQ", "IRQ", FieldKind::Lamp, 72, 67, 60, 0,
                  [](Machine& m) { return Alarm(Image(m, 0x0B15) != 0); }});
}

void AddSerial(std::vector<MonitorRow>& rows) {
  struct Box {
    const char* caption;
    int x, y;
    FieldLook (*look)(Machine&);
  };
  static constexpr Box kBoxes[] = {
      {"baud", 6, 16, [](Machine& m) {
         const uint8_t b = Image(m, 0x0B69);
         return b < kBauds.size() ? Value(Dec(kBauds[b])) : FieldLook{std::nullopt, kWhite};
       }},
      {"data bit", 150, 16, [](Machine& m) { return Value(Dec((Image(m, 0x0B6A) & 0x04) ? 8 : 7)); }},
      {"parity check", 6, 36, [](Machine& m) { return Value(Dec(Image(m, 0x0B6A) >> 4 & 1)); }},
      {"odd/even", 150, 36, [](Machine& m) { return Value(Dec((Image(m, 0x0B6A) & 0x20) ? 0 : 1)); }},
      {"stop bit", 6, 56, [](Machine& m) { return Value(Dec((Image(m, 0x0B6A) & 0x80) ? 2 : 1)); }},
  };
  for (const Box& b : kBoxes)
    rows.push_back({F::Serial, QString("Serial/") + b.caption, b.caption, FieldKind::Box, b.x, b.y, 140, 76, b.look});
  rows.push_back({F::Serial, "Serial/SER_OK", "SER_OK", FieldKind::Lamp, 150, 56, 60, 0,
                  [](Machine& m) { return Alarm(Image(m, 0x0B71) != 0); }});
}

void AddSlots(std::vector<MonitorRow>& rows) {
  for (int s = 0; s < 4; ++s) {
    const QString caption = QString::number(s);
    rows.push_back({F::Slot, "Slot ID/" + caption, caption, FieldKind::Box, 4 + s * 50, 16, 50, 10, [s](Machine& m) {
                      // One read per slot; the identification port has no side effects.
                      return Value(kSlotCards[PortIn(m, 0x5A) >> (2 * s) & 3]);
                    }});
  }
}

void AddInt(std::vector<MonitorRow>& rows) {
  for (int i = 0; i < 5; ++i) {
    const QString caption = i < 4 ? "CSTL" + QString::number(i) : QString("CU/SO");
    rows.push_back({F::Int, "INT/" + caption, caption, FieldKind::Lamp, 6 + i * 58, 16, 54, 0,
                    [i](Machine& m) { return Lamp(!(Port(m, kStatus) >> i & 1)); }});
  }
}

}  // namespace

int SoundHz(int pitch) { return static_cast<int>(195312.5 / (4096 - pitch)); }

const std::vector<MonitorRow>& MonitorRows() {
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
