#pragma once
// The timeline's packing of one frame's state: zstd at its fastest level,
// either the whole state (a keyframe) or its bytes XORed with the state of
// the frame before (a difference: the bytes that did not change turn into
// runs of zeros, which pack to almost nothing). The same input always packs
// to the same bytes, so two packings can be compared instead of the states.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct FramePack {
  std::vector<uint8_t> packed;
  uint32_t size = 0;       // the state's length unpacked
  bool whole = false;      // the whole state, not a difference
  bool operator==(const FramePack&) const = default;
};

class FramePacker {
 public:
  FramePacker();
  ~FramePacker();
  FramePacker(const FramePacker&) = delete;
  FramePacker& operator=(const FramePacker&) = delete;

  FramePack Whole(std::span<const uint8_t> state);
  // Against `before`; the whole state when the lengths differ.
  FramePack Difference(std::span<const uint8_t> before, std::span<const uint8_t> state);
  // `state` holds the state before the pack and is turned into the one after it.
  // False when the pack does not unpack (never for one this packer made).
  bool Apply(const FramePack& pack, std::vector<uint8_t>& state);

 private:
  struct Contexts;
  std::unique_ptr<Contexts> z_;
  std::vector<uint8_t> scratch_;
};
