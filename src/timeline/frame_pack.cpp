#include "timeline/frame_pack.h"

#include <zstd.h>

struct FramePacker::Contexts {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_DCtx* d = ZSTD_createDCtx();
  ~Contexts() {
    ZSTD_freeCCtx(c);
    ZSTD_freeDCtx(d);
  }
};

namespace {

constexpr int kLevel = 1;

// out[i] = a[i] ^ b[i] (out may be a). Through plain pointers and a length
// held in locals: a loop over the vectors themselves reloads their size and
// data after every byte store (a byte may alias anything) and is never
// vectorized, which made the XOR most of a step back.
void Xor(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = a[i] ^ b[i];
}

}  // namespace

FramePacker::FramePacker() : z_(std::make_unique<Contexts>()) {}
FramePacker::~FramePacker() = default;

FramePack FramePacker::Whole(std::span<const uint8_t> state) {
  FramePack p;
  p.size = static_cast<uint32_t>(state.size());
  p.whole = true;
  p.packed.resize(ZSTD_compressBound(state.size()));
  const size_t n = ZSTD_compressCCtx(z_->c, p.packed.data(), p.packed.size(), state.data(), state.size(), kLevel);
  p.packed.resize(ZSTD_isError(n) ? 0 : n);
  p.packed.shrink_to_fit();
  return p;
}

FramePack FramePacker::Difference(std::span<const uint8_t> before, std::span<const uint8_t> state) {
  if (before.size() != state.size()) return Whole(state);
  scratch_.resize(state.size());
  Xor(scratch_.data(), before.data(), state.data(), state.size());
  FramePack p = Whole(scratch_);
  p.whole = false;
  return p;
}

bool FramePacker::Apply(const FramePack& pack, std::vector<uint8_t>& state) {
  if (!pack.whole && state.size() != pack.size) return false;
  std::vector<uint8_t>& out = pack.whole ? state : scratch_;
  out.resize(pack.size);
  const size_t n = ZSTD_decompressDCtx(z_->d, out.data(), out.size(), pack.packed.data(), pack.packed.size());
  if (ZSTD_isError(n) || n != pack.size) return false;
  if (!pack.whole) Xor(state.data(), state.data(), scratch_.data(), state.size());
  return true;
}
