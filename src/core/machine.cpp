#include "core/machine.h"

#include "core/host.h"
#include "core/machine_files.h"

namespace {
// One instance serves every machine that has no host of its own: it keeps
// nothing but the commands a running machine defers, and a machine without
// a host of its own is never run from a window.
class QuietHost final : public Host {
 public:
  void Message(const std::string&, const std::string&, Icon) override {}
};
QuietHost quietHost;

}  // namespace

Machine::Machine() : host(&quietHost), fileSource(&NoFiles()) {
  mem.image.assign(kImageSize, 0);
  mem.expansion.resize(kExpansionSize);
  ports[89] = 0xFF;
}

std::string MachinePath(const Machine& m, const std::string& name) {
  return m.dir.empty() || name.starts_with('/') ? name : m.dir + "/" + name;
}

std::string RomPath(const Machine& m, const std::string& name) {
  return m.romDir.empty() || name.starts_with('/') ? MachinePath(m, name) : m.romDir + "/" + name;
}
