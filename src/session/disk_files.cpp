/*
 * Supplies the files a machine reads at reset, turning each kind and name into a path and reading
 * it from disk. The machine keeps only a pointer to the source.
 */
#include "session/disk_files.h"

#include <filesystem>

#include "core/machine_files.h"
#include "platform/files.h"

namespace {

std::string PathOf(const Machine& m, MachineFile kind, const std::string& name) {
  switch (kind) {
    case MachineFile::Rom: return RomPath(m, name);
    // A set diskFile means the name is used as it stands, without the machine's folder.
    case MachineFile::Disk: return m.floppy.diskFile.empty() ? MachinePath(m, name) : name;
    case MachineFile::Cartridge: break;
  }
  return MachinePath(m, name);
}

// Stateless, so one instance serves every machine.
class DiskFiles final : public FileSource {
 public:
  FileRead Read(const Machine& m, MachineFile kind, const std::string& name, std::vector<uint8_t>& bytes,
                size_t limit) override {
    const std::string path = PathOf(m, kind, name);
    FileRead r;
    r.error = ReadRegularFile(path, bytes, limit, Oversize::Cut);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as a read failure, not as a
    // missing file.
    r.missing =
        !r.error.empty() && std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
    return r;
  }
};

}  // namespace

void UseDiskFiles(Machine& m) {
  // Static, because the machine keeps the pointer after this call returns.
  static DiskFiles disk;
  m.fileSource = &disk;
}
