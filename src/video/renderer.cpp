// The screen renderer does not follow the CRTC beam: every redraw rebuilds
// the whole 512 x 512 frame image from the displayed video bank, the mode
// and the palette, with no tracking of changed bytes. To keep that cheap,
// each redraw first builds a table of the eight image pixels of all 256
// byte values for the current palette (8 KB, a couple of microseconds), so
// the walk over the 16 KB of video bytes is one table copy per byte plus
// one row copy per line.

#include "video/renderer.h"

#include <array>
#include <algorithm>
#include <cstring>

#include "video/colours.h"

namespace {

using BytePixels = std::array<uint32_t, 8>;  // the image pixels of one video byte
using ByteTable = std::array<BytePixels, 256>;

constexpr int kLines = 256, kLineBytes = 64, kBankSize = 0x4000;

int DisplayedBankBase(const Machine& m) { return kVideoBankBase[(m.ports[15] >> 4) & 3]; }

// The common frame walk. The start offset R12 x 1024 + R13 x 4 is used as
// it stands, and a line that runs past the bank's end takes the image bytes
// after it; only the once-per-line wrap brings the address back. A start
// far past the bank is followed the same way, line by line: bytes that
// would lie beyond the end of the memory image read as 0, so no read
// leaves the image whatever R12 and R13 hold.
template <class Transform>
void Walk(Machine& m, const ByteTable& table, Transform transform) {
  const uint8_t* image = m.mem.image.data();
  const int64_t size = static_cast<int64_t>(m.mem.image.size());
  const int64_t base = DisplayedBankBase(m);
  int64_t address = base + int64_t(m.crtc[12] & 0xFF) * 1024 + (m.crtc[13] & 0xFF) * 4;
  uint32_t* row = m.video.frame.data();
  uint8_t padded[kLineBytes];
  for (int line = 0; line < kLines; ++line, row += 2 * kFrameWidth) {
    const uint8_t* src = image + address;
    if (address + kLineBytes > size) {
      std::memset(padded, 0, sizeof padded);
      if (address < size) std::memcpy(padded, image + address, static_cast<size_t>(size - address));
      src = padded;
    }
    uint32_t* out = row;
    for (int i = 0; i < kLineBytes; ++i, out += 8) std::memcpy(out, table[transform(src[i])].data(), sizeof(BytePixels));
    std::memcpy(row + kFrameWidth, row, kFrameWidth * sizeof(uint32_t));  // every line is two image rows
    address += kLineBytes;
    if (address > base + kBankSize - 1) address -= kBankSize;
  }
}

uint8_t Same(uint8_t v) { return v; }

// "Screen noise": about 1.8 % of the bytes smear each lit pixel one pixel
// to the right. xorshift64 keeps the draw cheap and repeatable from a seed.
struct Noise {
  uint64_t& state;
  uint8_t operator()(uint8_t v) {
    uint64_t x = state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    state = x;
    // r = u / 2^32 in [0, 1); r x 255 rounds (halves to even) above 250
    // exactly when r x 255 > 250.5, i.e. u x 510 > 501 x 2^32.
    const uint64_t u = x >> 32;
    if (u * 510 > (uint64_t{501} << 32)) v |= (v & 0xAA) >> 1;
    return v;
  }
};

ByteTable TwoColourTable(const Machine& m) {
  const uint32_t colour[2] = {PaletteColour(m.ports[96]), PaletteColour(m.ports[97])};
  ByteTable t;
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 8; ++k) t[v][k] = colour[v >> (7 - k) & 1];
  return t;
}

ByteTable FourColourTable(const Machine& m) {
  uint32_t colour[4];
  for (int i = 0; i < 4; ++i) colour[i] = PaletteColour(m.ports[96 + i]);
  ByteTable t;
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 4; ++k) t[v][2 * k] = t[v][2 * k + 1] = colour[(v >> (7 - k) & 1) | (v >> (3 - k) & 1) << 1];
  return t;
}

// The 16-colour mode ignores the palette, so its table never changes.
const ByteTable& SixteenColourTable() {
  static const ByteTable table = [] {
    ByteTable t;
    for (int v = 0; v < 256; ++v)
      for (int k = 0; k < 4; ++k) {
        t[v][k] = PixelColour16(ColourIndex(static_cast<uint8_t>(v), 1));
        t[v][4 + k] = PixelColour16(ColourIndex(static_cast<uint8_t>(v), 0));
      }
    return t;
  }();
  return table;
}

}  // namespace

int PictureHeight(const Machine& m) { return m.options.basic22 ? 480 : (m.crtc[6] & 0xFF) * 8; }

void RenderPicture(Machine& m) {
  if (!m.options.monitorScreen) return;
  switch (m.ports[6] & 3) {
    case 0: Srefresh2(m); break;
    case 1: Srefresh4(m); break;
    default: Srefresh16(m); break;
  }
}

void Srefresh2(Machine& m) {
  const ByteTable table = TwoColourTable(m);
  if (m.options.screenNoise)
    Walk(m, table, Noise{m.video.noiseState});
  else
    Walk(m, table, Same);
}

void Srefresh4(Machine& m) { Walk(m, FourColourTable(m), Same); }

void Srefresh16(Machine& m) { Walk(m, SixteenColourTable(), Same); }

std::vector<uint32_t> ComposeSurface(const Machine& m) {
  constexpr uint32_t kBackground = Rgb(64, 64, 64);  // the window where no band has been drawn
  std::vector<uint32_t> s(kSurfaceWidth * kSurfaceHeight, kBackground);
  for (int slot = 0; slot < kBorderSlots; ++slot)
    for (int y = 2 * slot; y < 2 * slot + 2 && y < kSurfaceHeight; ++y)
      std::fill_n(s.begin() + y * kSurfaceWidth, kSurfaceWidth, m.video.border[slot]);
  // The picture box has a black background below the frame image's 512 rows.
  const int rows = std::min(PictureHeight(m), kSurfaceHeight - kPictureTop);
  const int cols = std::min(kFrameWidth, kSurfaceWidth - kPictureLeft);
  for (int y = 0; y < rows; ++y) {
    uint32_t* out = s.data() + (kPictureTop + y) * kSurfaceWidth + kPictureLeft;
    if (y < kFrameHeight)
      std::memcpy(out, m.video.frame.data() + y * kFrameWidth, cols * sizeof(uint32_t));
    else
      std::fill_n(out, cols, 0u);
  }
  return s;
}
