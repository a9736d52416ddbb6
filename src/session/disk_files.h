#pragma once
// The machine's file source over the disk: ROM images from the ROM folder
// (m.romDir, else the machine's folder), the cartridge from the machine's
// folder, drive A's disk as --disk named it or "probax.dsk" in the
// machine's folder. Only regular files are read (a FIFO or a device named
// like a ROM is never opened for a blocking read).

#include "core/machine.h"

// Makes the machine read its reset's files from disk.
void UseDiskFiles(Machine& m);
