/*
 * Answers each read with an error and missing set, leaving the byte buffer as it was.
 */
#include "core/machine_files.h"

namespace {

class NoFileSource final : public FileSource {
 public:
  FileRead Read(const Machine&, MachineFile, const std::string&, std::vector<uint8_t>&, size_t) override {
    return {"no file source", true};
  }
};

}  // namespace

FileSource& NoFiles() {
  static NoFileSource none;
  return none;
}
