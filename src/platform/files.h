#pragma once
// Files as both programs read and write them. Input files are opened
// without blocking and accepted only when they are regular files, so a FIFO
// or a device named like a ROM can never hang the machine. Output files are
// written whole or not at all: a temporary file beside the target, every
// write checked, synced, then renamed over the target; on any failure the
// old target stays as it was. A target is refused when it is not a regular
// file, when this user may not write it ("Permission denied", also for root
// when every write bit is off), or when the way to it passes a link that
// another user left in a shared sticky folder such as /tmp ("link owned by
// another user"); links of this user are followed.
//
// Every function returns an empty string on success, else the reason
// ("not a regular file", "No space left on device", ...), which the caller
// reports as "cannot read <file>: <reason>" or "cannot write <file>: <reason>".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);

// What a read does with a file longer than its limit.
enum class Oversize { Refuse, Cut };

// The whole file, or (Cut) its first `limit` bytes.
std::string ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit = kNoSizeLimit,
                            Oversize oversize = Oversize::Refuse);

// Opens a regular file for reading, without blocking: `fd` and `size` are
// set on success (the caller closes the descriptor), else fd is -1.
std::string OpenRegularFile(const std::string& path, int& fd, uint64_t& size);

// True when `path` names a regular file (following links), without opening it.
bool IsRegularFile(const std::string& path);

// The temporary file is ".<target>.kvsave-XXXXXX" beside the target; after a
// successful save, this user's such files of the same target left by a
// killed save are removed.
std::string WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
std::string WriteFileAtomic(const std::string& path, const std::string& text);

// A file that grows while the program runs (the printer's output): opened
// for appending, every write checked. Not atomic by nature; the first
// failing write is reported and the file is closed.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  std::string Open(const std::string& path);
  std::string Write(const uint8_t* data, size_t size);
  std::string Close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A file written as it grows, at any offset (a recording: samples appended,
// its header's sizes rewritten). Atomic: into a temporary file beside the
// target, which takes the target's place at Finish and goes on any failure
// or when abandoned. InPlace: the target itself, so that every write so far
// is in the file at every moment; a failed write stays failed (every later
// write returns the same reason) and Finish keeps what was written.
class StreamFile {
 public:
  enum class Mode { Atomic, InPlace };
  StreamFile() = default;
  ~StreamFile();  // abandons an unfinished file
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  std::string Open(const std::string& path, Mode mode);
  std::string Write(const uint8_t* data, size_t size);  // at the position, which moves on
  std::string WriteAt(uint64_t offset, const uint8_t* data, size_t size);
  void Seek(uint64_t offset) { position_ = offset; }
  uint64_t position() const { return position_; }
  std::string Finish();
  void Abandon();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  Mode mode_ = Mode::Atomic;
  uint64_t position_ = 0;
  std::string target_, temp_, error_;
  unsigned fileMode_ = 0;
};

// Standard output flushed and checked (a full disk or a closed pipe behind
// it is a failure like any other write).
std::string FlushStandardOutput();
