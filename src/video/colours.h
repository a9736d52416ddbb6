#pragma once
// The machine's colours: the palette register rule of the 2- and 4-colour
// modes and the sixteen-colour table of the 16-colour mode and the border.
// All colours are 0x00RRGGBB.

#include <cstdint>

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Indexed by B + 2G + 4R + 8I. Entry 8 (I alone) is the grey of the border;
// a 16-colour pixel with I alone shows black instead (kPixelColours).
inline constexpr uint32_t kSixteenColours[16] = {
    Rgb(0, 0, 0),       Rgb(0, 0, 128),     Rgb(0, 128, 0),   Rgb(0, 128, 128),
    Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 128, 0), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 255),     Rgb(0, 255, 0),   Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0), Rgb(255, 255, 255)};

constexpr uint32_t PixelColour16(int index) { return index == 8 ? 0 : kSixteenColours[index]; }

// The colour index of the four bits B, R, G, I found at bit `b`, `b` + 2,
// `b` + 4 and `b` + 6 of a byte: b = 1 for a 16-colour byte's left pixel and
// for the border, b = 0 for the right pixel.
constexpr int ColourIndex(uint8_t v, int b) {
  return (v >> b & 1) | (v >> (b + 4) & 1) << 1 | (v >> (b + 2) & 1) << 2 | (v >> (b + 6) & 1) << 3;
}

// Port 0's value as a border colour index (B = bit 1, R = bit 3, G = bit 5, I = bit 7).
constexpr int BorderIndex(uint8_t value) { return ColourIndex(value, 1); }

// A palette register's colour: bits 0, 2, 4 give blue, red, green; bit 6
// doubles their level; the odd bits are ignored.
constexpr uint32_t PaletteColour(uint8_t p) {
  const uint32_t m = (p & 0x40) ? 2 : 1;
  return Rgb((p & 0x04) ? 124 * m : 0, (p & 0x10) ? 112 * m : 0, (p & 0x01) ? 127 * m : 0);
}
