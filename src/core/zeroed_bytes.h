#pragma once
// A fixed block of bytes that starts zeroed without being written: calloc
// hands a block this large over as fresh zero pages, so the 4 MB expansion
// memory costs nothing until a cartridge fills it (writing it was most of a
// machine's making). The few members a memory needs, as std::vector names
// them.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

class ZeroedBytes {
 public:
  using value_type = uint8_t;
  using iterator = uint8_t*;
  using const_iterator = const uint8_t*;

  ZeroedBytes() = default;
  ZeroedBytes(const ZeroedBytes& o) { *this = o; }
  ZeroedBytes& operator=(const ZeroedBytes& o) {
    if (this != &o) {
      resize(o.size_);
      if (size_) std::memcpy(data(), o.data(), size_);
    }
    return *this;
  }
  ZeroedBytes(ZeroedBytes&&) noexcept = default;
  ZeroedBytes& operator=(ZeroedBytes&&) noexcept = default;

  // `n` zero bytes in fresh room (the old bytes and room go).
  void resize(size_t n) {
    bytes_.reset();
    size_ = 0;
    if (!n) return;
    void* p = std::calloc(n, 1);
    if (!p) throw std::bad_alloc();
    bytes_.reset(static_cast<uint8_t*>(p));
    size_ = n;
  }
  void assign(size_t n, uint8_t v) {
    if (n != size_) resize(n);
    std::fill_n(data(), n, v);
  }

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size_; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  uint8_t back() const { return bytes_[size_ - 1]; }

  friend bool operator==(const ZeroedBytes& a, const ZeroedBytes& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  size_t size_ = 0;
};
