#include "core/display_chars.h"

namespace {

struct DisplayEntry {
  uint8_t oem;       // code in the PC's OEM code page (code page 852)
  char32_t unicode;  // that character as iconv's "CP852" converts it
};

// The Unicode column was generated with
//   printf '\xNN' | iconv -f CP852 -t UTF-8
// for each OEM code, so the windows need no code page at run time.
constexpr DisplayEntry kDisplayTable[33] = {
    {219, 0x2588}, {181, 0x00C1}, {144, 0x00C9}, {146, 0x013A}, {224, 0x00D3}, {153, 0x00D6},
    {138, 0x0150}, {233, 0x00DA}, {154, 0x00DC}, {235, 0x0170}, {218, 0x250C}, {192, 0x2514},
    {179, 0x2502}, {195, 0x251C}, {194, 0x252C}, {197, 0x253C}, {198, 0x0102}, {160, 0x00E1},
    {130, 0x00E9}, {140, 0x00EE}, {162, 0x00F3}, {148, 0x00F6}, {139, 0x0151}, {163, 0x00FA},
    {129, 0x00FC}, {251, 0x0171}, {191, 0x2510}, {217, 0x2518}, {196, 0x2500}, {180, 0x2524},
    {193, 0x2534}, {172, 0x010C}, {230, 0x0160},
};

}  // namespace

uint8_t OemDisplayCode(uint8_t code) {
  if (code < kFirstTableCode || code > kLastTableCode) return 0;
  return kDisplayTable[code - kFirstTableCode].oem;
}

char32_t DisplayTableChar(uint8_t code) {
  if (code < kFirstTableCode || code > kLastTableCode) return 0;
  return kDisplayTable[code - kFirstTableCode].unicode;
}

char32_t DisplayChar(uint8_t code) {
  if (code < 32 || code > kLastTableCode) return U'.';
  if (code < kFirstTableCode) return code;
  return DisplayTableChar(code);
}
