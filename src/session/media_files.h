#pragma once
// The media commands over files, shared by the window and tvcrun: every
// read through ReadRegularFile, every write through WriteFileAtomic, every
// failure told through the host. Names are relative to the machine's folder.

#include <string>

#include "core/machine.h"

// Later: it waits for the end of the frame (a state while the machine runs)
// and tells its own failure then.
enum class MediaResult { Done, Unreadable, Refused, Later };

MediaResult LoadCasFile(Machine& m, const std::string& name);
MediaResult LoadSnapshotFile(Machine& m, const std::string& name);
// `file` is the whole name, extension included. False when it could not be
// written; any old file of that name is then as it was.
bool SaveCasFile(Machine& m, const std::string& file, int start, int end);
bool SaveSnapshotFile(Machine& m, const std::string& file);

// Drive A's image into `file` (relative to the machine's folder; empty:
// the file it was read from). The first save over an existing file keeps
// that file as FILE.bak, unless a FILE.bak is there already; a later save
// never touches the .bak. Afterwards the image has no unsaved writes and
// comes from `file`. False, with the message told, when a write failed.
bool SaveDiskFile(Machine& m, const std::string& file = {});

// What the panel does for the file's extension (any letter case): ".tvs"
// restores, ".crt" plugs in and resets, ".cas" injects, ".kvstate" restores
// the whole machine, ".wav" goes into the tape deck, ".dsk" into drive A
// (switching the floppy interface on, with a Reset2, when its ROM is there). Any other name is refused with a message naming the
// accepted extensions. The drop, both command lines and the panel open
// files this one way.
MediaResult OpenMediaFile(Machine& m, const std::string& name);

// The text shown for a file that cannot be read or written.
std::string ReadFailure(const std::string& file, const std::string& reason);
std::string WriteFailure(const std::string& file, const std::string& reason);
