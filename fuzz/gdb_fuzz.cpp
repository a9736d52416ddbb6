// GDB's remote protocol fed any bytes: every packet the server sends is
// framed whole, its checksum right and its special characters escaped.
#include "remote/gdb_server.h"
#include "remote_fuzz.h"

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void CheckFraming(const std::string& out) {
  size_t i = 0;
  while (i < out.size()) {
    if (out[i] == '+' || out[i] == '-') {
      ++i;
      continue;
    }
    if (out[i] != '$') std::abort();
    const size_t end = out.find('#', i + 1);
    if (end == std::string::npos) std::abort();
    int sum = 0;
    for (size_t k = i + 1; k < end; ++k) {
      const char c = out[k];
      if (c == '$' || c == '*') std::abort();  // unescaped
      sum += static_cast<uint8_t>(c);
    }
    if (end + 2 >= out.size()) std::abort();
    const int hi = Hex(out[end + 1]), lo = Hex(out[end + 2]);
    if (hi < 0 || lo < 0 || (hi << 4 | lo) != (sum & 0xFF)) std::abort();
    if (end - i - 1 > GdbServer::kPacketSize) std::abort();
    i = end + 3;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSession<GdbServer>(data, size, CheckFraming);
  return 0;
}
