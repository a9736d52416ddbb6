#pragma once
// The display character table: the machine's codes 127..159 (a block
// graphic, the Hungarian accented letters and the line-drawing set) as
// characters of the PC's OEM code page 852, and as Unicode for the windows.

#include <cstdint>

inline constexpr int kFirstTableCode = 127, kLastTableCode = 159;

// The OEM code page character that machine code 127..159 is shown as; 0 for
// every other code.
uint8_t OemDisplayCode(uint8_t code);

// That character in Unicode; 0 outside 127..159.
char32_t DisplayTableChar(uint8_t code);

// The character the monitor's dumps show for a byte: below 32 and from 160
// up ".", 32..126 themselves, 127..159 through the table.
char32_t DisplayChar(uint8_t code);
