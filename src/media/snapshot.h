#pragma once
// Snapshots (*.tvs): the whole machine in one 246360-byte file - registers,
// flags as one byte each, requests, the running flag, the port array, the
// CRTC registers and the complete memory image, ROMs and cartridge included.
// The frame clock, the cycle total and the instruction counter are not
// part of it. The bytes come in and go out as vectors; the disk is the caller's.

#include <cstdint>
#include <vector>

#include "core/machine.h"

inline constexpr size_t kSnapshotSize = 246360;
inline constexpr char kSnapshotMagic[] = "KAVRILON02";

// The snapshot of the machine as it stands.
std::vector<uint8_t> SaveSnapshot(const Machine& m);

// True when `file` is a snapshot: the magic, exactly as written, and all
// 246360 bytes (a longer file's first 246360 count).
bool IsSnapshot(const std::vector<uint8_t>& file);

// Restores the machine from `file`. Anything IsSnapshot refuses changes
// nothing and shows "Snapshot not valid!" ("Error", error icon); the result
// is then false. Every value comes back within its register's range, and
// the page map follows the restored ports at once.
bool LoadSnapShot(Machine& m, const std::vector<uint8_t>& file);
