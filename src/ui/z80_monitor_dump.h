#pragma once
// The monitor's memory and port dumps; their characters come from the
// display character table.

#include <QString>
#include <cstdint>

#include "core/display_chars.h"

class DeviceView;
struct Machine;

// Header lines of the two dump panes.
inline constexpr char kMemDumpHeader[] =
    " Mem:  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................";
inline constexpr char kPortDumpHeader[] =
    " Port: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................";

inline constexpr int kDumpRows = 8;
inline constexpr int kMemDumpMaxStart = 65535;

// One memory dump row: five-digit address, ": ", sixteen bytes read through
// the memory map (addresses past 0xFFFF read 0xFFFF), then their characters.
QString MemDumpRow(Machine& m, int address);

// One port dump row: five-digit port number, ": ", sixteen port array values
// from the ports' view (port numbers past 255 read 255).
QString PortDumpRow(const DeviceView& ports, int port);
