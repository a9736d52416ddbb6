#pragma once
// Cassette files (*.cas): a BASIC program injected straight into RAM at
// 0x19EF with the interpreter's start and end pointers set, and saved back
// from RAM between two addresses with the cassette and program headers.
// The bytes come in and go out as vectors; the disk is the caller's.

#include <cstdint>
#include <string>
#include <vector>

#include "core/machine.h"

inline constexpr int kCasHeaderSize = 144;     // cassette header (128) + program header (16)
inline constexpr int kCasLoadAddress = 0x19EF; // where a load puts the program; the lowest a save accepts
inline constexpr int kCasMaxData = 0x10000 - kCasLoadAddress;  // 58897: RAM from 0x19EF to 0xFFFF
inline constexpr int kBasicInfo = 0x1720, kBasicStart = 0x1722, kBasicEnd = 0x1726;

// Why the file cannot be loaded ("" when it can): shorter than its headers,
// or more data than fits between 0x19EF and 0xFFFF. `name` is for the text.
std::string CheckCAS(const std::string& name, const std::vector<uint8_t>& file);

// Copies the data after the headers to RAM from 0x19EF (whatever the paging)
// and sets the program start and end pointers. The headers are never read.
// A file CheckCAS refuses changes nothing: its reason goes to the host
// ("Error", error icon) and the result is false.
bool LoadCAS(Machine& m, const std::string& name, const std::vector<uint8_t>& file);

// A start or end address as typed: rounded (halves to even) and clamped to 0x19EF..0xFFFF.
int ClampCasAddress(double typed);

// The cassette file of RAM start..end-1, read through the current memory map.
// An end below the start gives the 144 header bytes with a data length of 0.
std::vector<uint8_t> SaveCAS(Machine& m, int start, int end);
