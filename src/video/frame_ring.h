#pragma once
// The last pictures of a run, for an animation of its last seconds. A
// picture of the machine's screen is mostly long runs of one colour, so
// each is kept as (run length, colour) pairs: a few kilobytes where the
// raw picture takes 1.3 MB.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class FrameRing {
 public:
  explicit FrameRing(size_t capacity) : capacity_(capacity) {}
  void Add(const std::vector<uint32_t>& picture);
  size_t size() const { return runs_.size(); }
  // The kept pictures, oldest first, each `pixels` long.
  std::vector<std::vector<uint32_t>> Pictures(size_t pixels) const;

 private:
  size_t capacity_;
  std::deque<std::vector<uint32_t>> runs_;  // length, colour, length, colour, ...
};
