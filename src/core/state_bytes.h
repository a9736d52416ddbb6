#pragma once
// A device's state as plain bytes, for the whole-machine state. Each device
// describes its fields once, in a function template over an `Io` that is
// either a StateWriter (the fields are appended) or a StateReader (the
// fields are read back and checked), so saving and loading cannot drift
// apart. Numbers are little-endian; the reader checks every range the
// machine relies on and, on the first fault, reads zeros from then on and
// keeps the reason.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class StateWriter {
 public:
  static constexpr bool kLoading = false;
  std::vector<uint8_t> bytes;

  void Byte(const uint8_t& v) { bytes.push_back(v); }
  void Flag(const uint8_t& v) { bytes.push_back(v != 0); }
  void Bool(const bool& v) { bytes.push_back(v ? 1 : 0); }
  template <class T>
  void Int(const T& v, int64_t /*lo*/, int64_t /*hi*/) {
    Raw(static_cast<uint64_t>(static_cast<int64_t>(v)), 8);
  }
  void U64(const uint64_t& v) { Raw(v, 8); }
  void F32(const float& v, float /*lo*/, float /*hi*/) { Raw(std::bit_cast<uint32_t>(v), 4); }
  void F64(const double& v, double /*lo*/, double /*hi*/) { Raw(std::bit_cast<uint64_t>(v), 8); }
  template <size_t N>
  void Bytes(const std::array<uint8_t, N>& a, uint8_t /*max*/ = 0xFF) {
    Append(a.data(), N);
  }
  template <size_t N>
  void Ints(const std::array<int, N>& a, int64_t lo, int64_t hi) {
    for (const int& v : a) Int(v, lo, hi);
  }
  // A vector of exactly `size` bytes (the memories).
  template <class Bytes>
  void Fixed(const Bytes& v, size_t /*size*/) {
    Append(v.data(), v.size());
  }
  // A vector or text of any length up to `max`, its length first.
  void Blob(const std::vector<uint8_t>& v, size_t /*max*/) {
    Raw(v.size(), 8);
    Append(v.data(), v.size());
  }
  void Text(const std::string& s, size_t /*max*/) {
    Raw(s.size(), 8);
    Append(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  // A value the load computes again (no bytes either way).
  template <class T>
  void Derived(const T&) {}

  // A Blob written in place: Open writes its length as 0 and says where,
  // the bytes follow, Close writes the length they came to.
  size_t Open() {
    const size_t at = bytes.size();
    Raw(0, 8);
    return at;
  }
  void Close(size_t at) {
    const uint64_t n = bytes.size() - at - 8;
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<uint8_t>(n >> (8 * i));
  }

 private:
  // Room for what the small fields after a memory add, so that a whole
  // state grows its bytes once per memory instead of doubling through them.
  static constexpr size_t kHeadroom = size_t(64) << 10;

  void Append(const uint8_t* p, size_t n) {
    if (n == 0) return;  // an empty vector's data() may be null
    if (bytes.capacity() - bytes.size() < n) bytes.reserve(bytes.size() + n + kHeadroom);
    bytes.insert(bytes.end(), p, p + n);
  }
  void Raw(uint64_t v, int n) {
    uint8_t little[8];
    for (int i = 0; i < n; ++i) little[i] = static_cast<uint8_t>(v >> (8 * i));
    Append(little, static_cast<size_t>(n));
  }
};

class StateReader {
 public:
  static constexpr bool kLoading = true;
  explicit StateReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  void Fail(const std::string& why) {
    if (why_.empty()) why_ = why;
  }

  void Byte(uint8_t& v) { v = static_cast<uint8_t>(Raw(1)); }
  void Flag(uint8_t& v) {
    Byte(v);
    if (v > 1) Bad(v = 0);
  }
  void Bool(bool& v) {
    uint8_t b = 0;
    Flag(b);
    v = b;
  }
  template <class T>
  void Int(T& v, int64_t lo, int64_t hi) {
    const auto n = static_cast<int64_t>(Raw(8));
    if (n < lo || n > hi) return Bad(v = T{});
    v = static_cast<T>(n);
  }
  void U64(uint64_t& v) { v = Raw(8); }
  void F32(float& v, float lo, float hi) {
    v = std::bit_cast<float>(static_cast<uint32_t>(Raw(4)));
    if (!(v >= lo && v <= hi)) Bad(v = lo);  // also refuses NaN
  }
  void F64(double& v, double lo, double hi) {
    v = std::bit_cast<double>(Raw(8));
    if (!(v >= lo && v <= hi)) Bad(v = lo);
  }
  // Every element at most `max`.
  template <size_t N>
  void Bytes(std::array<uint8_t, N>& a, uint8_t max = 0xFF) {
    Copy(a.data(), N);
    for (uint8_t& v : a)
      if (v > max) Bad(v = 0);
  }
  template <size_t N>
  void Ints(std::array<int, N>& a, int64_t lo, int64_t hi) {
    for (int& v : a) Int(v, lo, hi);
  }
  // Keeps the vector's room: a memory the page map points into never moves.
  template <class Bytes>
  void Fixed(Bytes& v, size_t size) {
    if (v.size() != size) v.assign(size, 0);
    Copy(v.data(), size);
  }
  void Blob(std::vector<uint8_t>& v, size_t max) {
    const size_t n = Length(max);
    v.assign(n, 0);
    Copy(v.data(), n);
  }
  void Text(std::string& s, size_t max) {
    const size_t n = Length(max);
    s.assign(n, '\0');
    Copy(reinterpret_cast<uint8_t*>(s.data()), n);
  }
  // A Blob's bytes where they stand, not copied: they live as long as the
  // reader's bytes.
  void Section(std::span<const uint8_t>& v, size_t max) {
    const size_t n = Length(max);
    v = Skip(n) ? bytes_.subspan(at_ - n, n) : std::span<const uint8_t>();
  }
  template <class T>
  void Derived(const T&) {}

 protected:
  // Steps over `n` bytes; false (and cut short) when they are not there.
  bool Skip(size_t n) {
    if (!ok() || n > bytes_.size() - at_) {
      if (ok()) Cut();
      return false;
    }
    at_ += n;
    return true;
  }

 private:
  template <class T>
  void Bad(const T&) {
    Fail("a value out of range");
  }
  size_t Length(size_t max) {
    const uint64_t n = Raw(8);
    if (n > max) {
      Fail("a length out of range");
      return 0;
    }
    if (n > bytes_.size() - at_) {
      Cut();
      return 0;
    }
    return static_cast<size_t>(n);
  }
  void Cut() {
    Fail("cut short");
    at_ = bytes_.size();
  }
  void Copy(uint8_t* out, size_t n) {
    if (n == 0) return;  // an empty vector's data() may be null
    if (Skip(n))
      std::memcpy(out, bytes_.data() + at_ - n, n);
    else
      std::memset(out, 0, n);
  }
  uint64_t Raw(int n) {
    if (!ok() || static_cast<size_t>(n) > bytes_.size() - at_) {
      if (ok()) Cut();
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(bytes_[at_ + i]) << (8 * i);
    at_ += n;
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  std::string why_;
};

// The reader of the check before a load (devices/devices.cpp): the fields
// go into a StagedMachine, and a memory of fixed size is only checked to be
// there, neither copied nor given room.
struct StagedMachine;  // core/staged_machine.h

class StateChecker : public StateReader {
 public:
  using StateReader::StateReader;
  template <class Bytes>
  void Fixed(Bytes& /*v*/, size_t size) {
    Skip(size);
  }
};

// The type a device's field description takes: `Machine` when loading,
// `const Machine` when saving.
template <class Io, class T>
using StateOf = std::conditional_t<Io::kLoading, T, const T>;
