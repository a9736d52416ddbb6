#pragma once
// The files the windows and tvcrun read and write for the user besides the
// media (which media_files opens): key maps, the monitor's binary images,
// assembler sources, symbol lists, traces, printouts and the files
// supplied beside the programs. Each kind has its size limit; a read takes
// only a regular file (a folder or a FIFO named like one never blocks or
// half-loads), a write goes through the atomic writer, so a failed save
// leaves the old file as it was.
//
// Every function returns empty on success, else the reason ("is a folder,
// not a regular file", "longer than 16777216 bytes", "Permission denied"),
// which the caller shows with the file's name in its own way (a message
// box, a status line, a usage error). A failed read hands back nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "keyboard/key_map.h"
#include "platform/files.h"

// A key map file: far above any map (256 lines of a few characters).
inline constexpr size_t kKeyMapFileLimit = size_t(1) << 20;
// The monitor's "Load Bin" copies at most the 64 KB of user RAM; a longer
// image is cut there, not refused.
inline constexpr size_t kBinaryImageLimit = 65536;
// Assembler sources and symbol lists: text far beyond any program of the
// machine (the largest test source is about 1 MB).
inline constexpr size_t kTextFileLimit = size_t(16) << 20;

struct KeyMapRead {
  std::optional<KeyMap> map;
  std::string unreadable;  // why the file could not be read
  std::string wrong;       // what is wrong in it ("line 3: unknown key F99")
};
KeyMapRead ReadKeyMapFile(const std::string& path);
// Makes the file's folder first when it is not there.
std::string WriteKeyMapFile(const std::string& path, const KeyMap& map);

// At most the first kBinaryImageLimit bytes.
std::string ReadBinaryImage(const std::string& path, std::vector<uint8_t>& bytes);

std::string ReadAsmSource(const std::string& path, std::string& text);
std::string WriteAsmSource(const std::string& path, const std::string& text);

std::string ReadSymbolFile(const std::string& path, std::string& text);
std::string WriteTraceFile(const std::string& path, const std::string& trace);
std::string WritePrintout(const std::string& path, const std::string& text);

// A supplied file ("saatones.dat", "techno.wav"): the machine's folder's
// copy when it holds a readable one, else the first readable one in
// `folders` (the program's folder, the installed data folder). True when
// one could be read into `bytes`.
bool ReadSuppliedFile(const Machine& m, const std::string& name, const std::vector<std::string>& folders,
                      std::vector<uint8_t>& bytes, size_t limit = kNoSizeLimit, Oversize oversize = Oversize::Refuse);

// The SAA1099 panel's recording: `path` made anew with `header` in front,
// then opened in `file` for the blocks to be appended.
std::string StartRecordingFile(const std::string& path, const std::vector<uint8_t>& header, AppendFile& file);

// Whether the media file `name` (relative to the machine's folder) can be
// read at all: empty, else the reason. For a file whose loading waits (a
// cassette named on the command line waits for BASIC), so that a bad name
// is told at once.
std::string MediaFileUnreadable(const Machine& m, const std::string& name);
