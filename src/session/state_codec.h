#pragma once
// The whole-machine state file (.kvstate) as bytes: a magic, a version, the
// length of the unpacked device sections, then the sections packed with
// zstd (with its checksum, so a flipped bit anywhere is found). The
// devices give and take plain bytes; the packing lives here.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"

inline constexpr char kStateMagic[] = "KAVRILON2 STATE\x1A";  // 16 bytes
inline constexpr size_t kStateMagicLength = 16;
// Version 2 added WZ and Q to the processor's section; a version 1 state
// loads with both 0, as a machine that has not run since power-on holds them.
inline constexpr uint32_t kStateVersion = 2;
inline constexpr uint32_t kOldestStateVersion = 1;
inline constexpr size_t kStateHeaderSize = kStateMagicLength + 4 + 8;
// A state unpacks to some 5 MB with the memory expansion; a file that says
// more is damaged.
inline constexpr uint64_t kLongestUnpackedState = uint64_t(64) << 20;
inline constexpr char kStateExtension[] = ".kvstate";

std::vector<uint8_t> EncodeState(const Machine& m);
// A state file around device sections (EncodeState's second half).
std::vector<uint8_t> PackState(std::span<const uint8_t> sections, uint32_t version = kStateVersion);

// The device sections of a state file, in this version's format (an older
// file's sections are brought up to it); empty on success, else why the file
// is refused ("cut short", "made by a newer KAVRILON2 ...").
std::string UnpackState(std::span<const uint8_t> file, std::vector<uint8_t>& sections);

// Restores the machine from a state file's bytes. Empty on success; else
// why not, and the machine is unchanged. Files the state names are not
// touched here (ReopenStateFiles).
std::string RestoreState(Machine& m, std::span<const uint8_t> file);
