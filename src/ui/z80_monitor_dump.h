#pragma once
// The monitor's memory and port dumps, and the display character table
// that turns the machine's own characters into what a PC can show.

#include <QString>
#include <cstdint>

struct Machine;

// Header lines of the two dump panes.
inline constexpr char kMemDumpHeader[] =
    " Mem:  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................";
inline constexpr char kPortDumpHeader[] =
    " Port: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................";

inline constexpr int kDumpRows = 8;
inline constexpr int kMemDumpMaxStart = 65535;

// The OEM code page character that machine code 127..159 is shown as; 0 for
// every other code.
uint8_t OemDisplayCode(uint8_t code);

// The character the panes show for a byte: below 32 and from 160 up ".",
// 32..126 themselves, 127..159 through the display character table.
char32_t DisplayChar(uint8_t code);

// One memory dump row: five-digit address, ": ", sixteen bytes read through
// the memory map (addresses past 0xFFFF read 0xFFFF), then their characters.
QString MemDumpRow(Machine& m, int address);

// One port dump row: five-digit port number, ": ", sixteen port array values
// (port numbers past 255 read 255).
QString PortDumpRow(const Machine& m, int port);
