#include "platform/sound_file.h"

#include <dlfcn.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/files.h"

namespace {

constexpr int64_t kRawHeader = 44;  // the WAV header the raw form skips

// libsndfile and the codecs' libraries behind it are loaded at the first
// play file, not at every start of a program that may never play one. The
// system's library, found as the dynamic linker finds the programs' own.
struct Sndfile {
  decltype(&sf_open_virtual) open = nullptr;
  decltype(&sf_readf_int) readInt = nullptr;
  decltype(&sf_readf_double) readDouble = nullptr;
  decltype(&sf_close) close = nullptr;
  std::string why;  // why the library cannot be used, "" when it can
};

template <typename Fn>
bool Bind(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(::dlsym(library, name));
  return fn != nullptr;
}

const Sndfile& Library() {
  static const Sndfile loaded = [] {
    constexpr const char* kName = "libsndfile.so.1";
    Sndfile l;
    void* library = ::dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* e = ::dlerror();
      l.why = std::string(kName) + " cannot be loaded: " + (e ? e : "unknown error");
    } else if (!Bind(library, "sf_open_virtual", l.open) || !Bind(library, "sf_readf_int", l.readInt) ||
               !Bind(library, "sf_readf_double", l.readDouble) || !Bind(library, "sf_close", l.close)) {
      l = Sndfile{};
      l.why = std::string(kName) + " lacks the calls this program makes";
    }
    return l;
  }();
  return loaded;
}

// A play file's bytes, read at any offset: the file itself or a copy in memory.
class Bytes {
 public:
  virtual ~Bytes() = default;
  virtual int64_t Size() const = 0;
  // Up to `n` bytes from `at`; fewer at the end, -1 on a read error.
  virtual int64_t ReadAt(void* out, int64_t n, int64_t at) const = 0;
};

class FileBytes : public Bytes {
 public:
  FileBytes(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~FileBytes() override { ::close(fd_); }
  int64_t Size() const override { return size_; }
  int64_t ReadAt(void* out, int64_t n, int64_t at) const override {
    int64_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, static_cast<char*>(out) + got, static_cast<size_t>(n - got), at + got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return got > 0 ? got : -1;
      if (r == 0) break;  // the file shrank while it played
      got += r;
    }
    return got;
  }

 private:
  int fd_;
  int64_t size_;
};

class MemoryBytes : public Bytes {
 public:
  explicit MemoryBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  int64_t ReadAt(void* out, int64_t n, int64_t at) const override {
    const int64_t count = std::clamp<int64_t>(Size() - at, 0, n);
    // An empty file has no data pointer at all, and memcpy may not be handed a null one.
    if (count > 0) std::memcpy(out, bytes_.data() + at, static_cast<size_t>(count));
    return count;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// libsndfile's virtual I/O over Bytes, with its own read position.
struct Cursor {
  const Bytes* bytes;
  sf_count_t at = 0;
};

sf_count_t IoLength(void* user) { return static_cast<Cursor*>(user)->bytes->Size(); }

sf_count_t IoSeek(sf_count_t offset, int whence, void* user) {
  Cursor& c = *static_cast<Cursor*>(user);
  const sf_count_t size = IoLength(user);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to += c.at;
  if (whence == SEEK_END) to += size;
  if (to < 0 || to > size) return -1;
  return c.at = to;
}

sf_count_t IoRead(void* ptr, sf_count_t count, void* user) {
  Cursor& c = *static_cast<Cursor*>(user);
  const sf_count_t n = c.bytes->ReadAt(ptr, count, c.at);
  if (n <= 0) return 0;
  c.at += n;
  return n;
}

sf_count_t IoWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t IoTell(void* user) { return static_cast<Cursor*>(user)->at; }

// sum / (channels * 2^24) to the nearest integer, halves to even, as an
// unsigned 8-bit sample.
uint8_t ToUnsigned8(int64_t sum, int channels) {
  const int64_t divisor = int64_t(channels) << 24;
  int64_t q = sum / divisor, r = sum % divisor;
  if (r < 0) r += divisor, --q;  // floor division
  if (2 * r > divisor || (2 * r == divisor && (q & 1))) ++q;
  return static_cast<uint8_t>(std::clamp<int64_t>(q, -128, 127) + 128);
}

// The mean of `channels` float samples (full scale +-1.0) to the nearest
// 8-bit step, halves to even. Read as integers, float samples are not
// scaled: the whole signal would come out as 0.
uint8_t FloatToUnsigned8(double sum, int channels) {
  double q = std::nearbyint(sum / channels * 128.0);
  if (std::isnan(q)) q = 0;  // a broken sample is silence, not an undefined conversion
  return static_cast<uint8_t>(std::clamp(q, -128.0, 127.0) + 128);
}

// A sound file the library reads, decoded a block of frames at a time.
class SoundFileTape : public TapeSource {
 public:
  explicit SoundFileTape(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {}
  ~SoundFileTape() override { Close(); }

  // False when the library cannot read the file.
  bool Open() {
    Close();
    cursor_ = Cursor{bytes_.get()};
    SF_VIRTUAL_IO io{IoLength, IoSeek, IoRead, IoWrite, IoTell};
    SF_INFO info{};
    if (!Library().open) return false;
    sf_ = Library().open(&io, SFM_READ, &info, &cursor_);
    if (!sf_ || info.channels < 1) return false;
    channels_ = info.channels;
    const int sub = info.format & SF_FORMAT_SUBMASK;
    isFloat_ = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
    // A block of at most 64 Ki items, whatever the number of channels.
    blockFrames_ = std::max(1, 65536 / channels_);
    return true;
  }

  // The library is always asked for whole blocks of the same size, however
  // many samples the deck wants: a damaged stream then decodes to the same
  // samples whatever the reads (some decoders resynchronise differently on
  // other request sizes).
  size_t Read(uint8_t* out, size_t n) override {
    if (next_ == decoded_.size()) {
      next_ = 0;
      decoded_.resize(static_cast<size_t>(blockFrames_));
      const size_t got = !sf_ ? 0
                         : isFloat_ ? Mix<double>(decoded_.data(), blockFrames_, Library().readDouble, FloatToUnsigned8)
                                    : Mix<int>(decoded_.data(), blockFrames_, Library().readInt, ToUnsigned8);
      decoded_.resize(got);
    }
    const size_t take = std::min(n, decoded_.size() - next_);
    std::copy_n(decoded_.begin() + static_cast<std::ptrdiff_t>(next_), take, out);
    next_ += take;
    return take;
  }

  // Opened afresh: the first frames come again exactly as they came the first time.
  void Rewind() override { Open(); }

 private:
  template <typename T, typename ReadFn, typename ConvertFn>
  size_t Mix(uint8_t* out, sf_count_t frames, ReadFn read, ConvertFn convert) {
    std::vector<T>& block = Block<T>();
    block.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
    const sf_count_t got = read(sf_, block.data(), frames);
    for (sf_count_t i = 0; i < got; ++i) {
      std::conditional_t<std::is_integral_v<T>, int64_t, double> sum = 0;
      for (int c = 0; c < channels_; ++c) sum += block[static_cast<size_t>(i * channels_ + c)];
      out[i] = convert(sum, channels_);
    }
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  template <typename T>
  std::vector<T>& Block() {
    if constexpr (std::is_same_v<T, int>)
      return ints_;
    else
      return doubles_;
  }
  void Close() {
    if (sf_) Library().close(sf_);
    sf_ = nullptr;
    decoded_.clear();
    next_ = 0;
  }

  std::shared_ptr<const Bytes> bytes_;
  Cursor cursor_{};
  SNDFILE* sf_ = nullptr;
  int channels_ = 1;
  bool isFloat_ = false;
  sf_count_t blockFrames_ = 1;
  std::vector<int> ints_;
  std::vector<double> doubles_;
  std::vector<uint8_t> decoded_;  // the latest block's samples, from next_ on still to read
  size_t next_ = 0;
};

// A file the library cannot read: its bytes from offset 44 on, as they are.
class RawTape : public TapeSource {
 public:
  explicit RawTape(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {}
  size_t Read(uint8_t* out, size_t n) override {
    const int64_t got = bytes_->ReadAt(out, static_cast<int64_t>(n), kRawHeader + at_);
    if (got <= 0) return 0;
    at_ += got;
    return static_cast<size_t>(got);
  }
  void Rewind() override { at_ = 0; }

 private:
  std::shared_ptr<const Bytes> bytes_;
  int64_t at_ = 0;
};

std::unique_ptr<TapeSource> TapeOf(std::shared_ptr<const Bytes> bytes) {
  auto decoded = std::make_unique<SoundFileTape>(bytes);
  if (decoded->Open()) return decoded;
  return std::make_unique<RawTape>(std::move(bytes));
}

}  // namespace

std::unique_ptr<TapeSource> OpenTapeFile(const std::string& path, std::string& error) {
  int fd = -1;
  uint64_t size = 0;
  // Without the library every sound file would play as raw bytes: a broken install says so instead.
  if (error = Library().why; !error.empty()) return nullptr;
  error = OpenRegularFile(path, fd, size);
  if (!error.empty()) return nullptr;
  return TapeOf(std::make_shared<FileBytes>(fd, static_cast<int64_t>(size)));
}

std::unique_ptr<TapeSource> TapeSourceOfBytes(std::vector<uint8_t> file) {
  return TapeOf(std::make_shared<MemoryBytes>(std::move(file)));
}

std::vector<uint8_t> TapeSamples(const std::vector<uint8_t>& file) {
  const std::unique_ptr<TapeSource> tape = TapeSourceOfBytes(file);
  std::vector<uint8_t> samples, chunk(16384);
  while (const size_t n = tape->Read(chunk.data(), chunk.size())) samples.insert(samples.end(), chunk.begin(), chunk.begin() + n);
  return samples;
}
