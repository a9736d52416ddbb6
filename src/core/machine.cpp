#include "core/machine.h"

#include "core/host.h"

namespace {
// Stateless, so one instance can serve every machine that has no host of its own.
class QuietHost final : public Host {
 public:
  void Message(const std::string&, const std::string&, Icon) override {}
};
QuietHost quietHost;
}  // namespace

Machine::Machine() : host(&quietHost) {
  mem.image.assign(kImageSize, 0);
  mem.expansion.assign(kExpansionSize, 0);
  ports[89] = 0xFF;
}

std::string MachinePath(const Machine& m, const std::string& name) {
  return m.dir.empty() || name.starts_with('/') ? name : m.dir + "/" + name;
}

std::string RomPath(const Machine& m, const std::string& name) {
  return m.romDir.empty() || name.starts_with('/') ? MachinePath(m, name) : m.romDir + "/" + name;
}
