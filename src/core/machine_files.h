#pragma once
// The files a hardware reset takes in: the ROM set of the options, the
// floppy interface's ROM and drive A's disk, the cartridge. The machine
// names what it needs and takes the bytes; the front door (session/)
// finds and reads the files, so no machine room opens a file itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Machine;

// Where a file is looked for: ROM images in the ROM folder, the others in the machine's folder.
enum class MachineFile { Rom, Cartridge, Disk };

struct FileRead {
  std::string error;     // empty: read
  bool missing = false;  // there is no such file (rather than one that cannot be read)
};

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Up to `limit` bytes of the file (a longer one is cut) into `bytes`.
  virtual FileRead Read(const Machine& m, MachineFile kind, const std::string& name, std::vector<uint8_t>& bytes,
                        size_t limit) = 0;
};

// A machine's source until the front door gives it one: it holds no file.
FileSource& NoFiles();
