// DeZog's remote protocol fed any bytes: every message the server sends is
// whole (its length says what follows) and no bigger than the protocol's.
#include "remote/dzrp_server.h"
#include "remote_fuzz.h"

namespace {

void CheckMessages(const std::string& out) {
  size_t i = 0;
  while (i < out.size()) {
    if (out.size() - i < 5) std::abort();
    uint32_t length = 0;
    for (int k = 0; k < 4; ++k) length |= static_cast<uint32_t>(static_cast<uint8_t>(out[i + k])) << (8 * k);
    if (length < 1 || length > DzrpServer::kMaxPayload + 1 || out.size() - i - 4 < length) std::abort();
    i += 4 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSession<DzrpServer>(data, size, CheckMessages);
  return 0;
}
