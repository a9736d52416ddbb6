/*
 * Packs each added picture into runs, dropping the oldest once the ring is full, and unpacks them
 * on request.
 */
#include "video/frame_ring.h"

#include <algorithm>

void FrameRing::Add(const std::vector<uint32_t>& picture) {
  // With no capacity the full test below would hold for an empty deque and take its front.
  if (capacity_ == 0) return;
  std::vector<uint32_t> runs;
  if (runs_.size() == capacity_) {
    runs = std::move(runs_.front());  // its storage is reused
    runs_.pop_front();
    runs.clear();
  }
  // Pixels A A A B become 3, A, 1, B.
  for (size_t i = 0; i < picture.size();) {
    size_t j = i + 1;
    while (j < picture.size() && picture[j] == picture[i]) ++j;
    runs.push_back(static_cast<uint32_t>(j - i));
    runs.push_back(picture[i]);
    i = j;
  }
  runs_.push_back(std::move(runs));
}

std::vector<std::vector<uint32_t>> FrameRing::Pictures(size_t pixels) const {
  std::vector<std::vector<uint32_t>> out;
  for (const auto& runs : runs_) {
    std::vector<uint32_t>& p = out.emplace_back();
    p.reserve(pixels);
    for (size_t i = 0; i + 1 < runs.size(); i += 2) p.insert(p.end(), runs[i], runs[i + 1]);
    // Forces the asked length: a shorter picture is padded with 0, a longer one cut.
    p.resize(pixels, 0);
  }
  return out;
}
