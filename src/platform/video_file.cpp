/*
 * Encodes pictures and sound into a video file through a separately loaded encoder module. Add
 * hands an item to a bounded queue, one worker thread takes items out and encodes them, and the
 * module's bytes come back through Output's callbacks into a StreamFile. Errors travel as text,
 * empty meaning success, and the worker's failure reaches the caller at a later Add, error or
 * Finish. Finish ends the worker, has the trailer written and then settles the file.
 * WriteAnimation uses the same module and callbacks, but on the caller's own thread.
 */
#include "platform/video_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/video_module.h"
#include "platform/video_module_load.h"

namespace {

// A second of pictures may wait for the encoder; then the machine waits.
constexpr size_t kQueueLength = 50;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The dot counts only after the last slash: "/a.b/film" gives "", "/a/Film.MP4" gives ".mp4".
std::string Extension(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : Lower(path.substr(dot));
}

// The encoder's writes and seeks land on a StreamFile through the project's file writer.
struct Output {
  StreamFile file;
  uint64_t end = 0;  // the file's size

  static int Write(void* opaque, const uint8_t* data, int size) {
    auto* o = static_cast<Output*>(opaque);
    if (size < 0 || !o->file.Write(data, static_cast<size_t>(size)).empty()) return -1;
    // A write after a seek back must not shrink the size: with end at 1000, rewriting bytes 40 to
    // 48 leaves it at 1000.
    o->end = std::max(o->end, o->file.position());
    return size;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* o = static_cast<Output*>(opaque);
    switch (whence) {
      // A question only: the file's position stays where it was.
      case KV_SEEK_SIZE: return static_cast<int64_t>(o->end);
      case SEEK_SET: break;
      case SEEK_CUR: offset += static_cast<int64_t>(o->file.position()); break;
      case SEEK_END: offset += static_cast<int64_t>(o->end); break;
      default: return -1;
    }
    if (offset < 0) return -1;
    o->file.Seek(static_cast<uint64_t>(offset));
    return offset;
  }
  KvVideoIo io() { return KvVideoIo{this, &Write, &Seek}; }
  // The encoder's reason, or the file's own when a write failed underneath it.
  std::string Why(const KvVideoError& e) const { return file.error().empty() ? std::string(e.text) : file.error(); }
};

}  // namespace

// While the worker runs, the encoder and `out` are its own; `lock` guards queue, closing and
// failure, which both threads touch. The one condition variable serves both directions, room in
// the queue and work in it, hence notify_all throughout.
struct VideoFile::Impl {
  const KvVideoModule* module = nullptr;
  KvVideoEncoder* encoder = nullptr;
  VideoFormat format;
  Output out;
  bool headerWritten = false;
  StreamFile::Mode mode = StreamFile::Mode::Atomic;

  std::thread worker;
  std::mutex lock;
  std::condition_variable changed;
  struct Item {
    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
  };
  std::deque<Item> queue;
  bool closing = false;
  std::string failure;  // the worker's first
  std::atomic<uint64_t> written{0};

  ~Impl() { Release(); }

  void Release() {
    if (encoder) module->close(encoder);
    encoder = nullptr;
  }

  // The encoder is opened before the file, so a format it refuses fails before the target is
  // touched. The worker starts as the last step, so a failing return leaves no thread behind.
  std::string Open(const std::string& path, StreamFile::Mode fileMode) {
    mode = fileMode;
    const std::string ext = Extension(path);
    if (ext != ".mp4" && ext != ".mkv") return "a video file is .mp4 or .mkv";
    if (format.lossless && ext != ".mkv") return "the lossless form is written as .mkv";
    std::string why;
    module = VideoModule(why);
    if (!module) return why;
    const KvVideoFormat f{format.width, format.height, format.fps, format.audioRate, format.lossless ? 1 : 0,
                          ext == ".mp4" ? "mp4" : "matroska"};
    KvVideoError e{};
    if (!(encoder = module->open(&f, &e))) return e.text;
    if (std::string opened = out.file.Open(path, mode); !opened.empty()) return opened;
    const KvVideoIo io = out.io();
    if (module->begin(encoder, &io, &e) != 0) return out.Why(e);
    headerWritten = true;
    worker = std::thread([this] { Work(); });
    return {};
  }

  void Work() {
    for (;;) {
      Item item;
      {
        std::unique_lock<std::mutex> hold(lock);
        // Closing alone does not end the loop: the return below needs an empty queue too, so the
        // items still waiting at Finish are encoded first.
        changed.wait(hold, [this] { return closing || !queue.empty(); });
        if (queue.empty()) return;
        item = std::move(queue.front());
        queue.pop_front();
      }
      // Wakes an Add waiting for room. The lock is released by now, so the caller can queue more
      // while this item is encoded.
      changed.notify_all();
      {
        std::lock_guard<std::mutex> hold(lock);
        if (!failure.empty()) continue;  // after a failure the queue only empties
      }
      KvVideoError e{};
      const bool failed = module->add(encoder, item.picture.data(), item.sound.data(), item.sound.size(), &e) != 0;
      // `out.end` belongs to this thread; the atomic copy is what VideoFile::bytes reads from the
      // caller's.
      written = out.end;
      if (failed) {
        std::lock_guard<std::mutex> hold(lock);
        // No notify is needed here: an Add that still waits faces a full queue, so the next pop
        // wakes it.
        failure = out.Why(e);
      }
    }
  }

  std::string Add(Item item) {
    std::unique_lock<std::mutex> hold(lock);
    // A failure ends the wait as well, and the item is then dropped instead of queued.
    changed.wait(hold, [this] { return queue.size() < kQueueLength || !failure.empty(); });
    if (!failure.empty()) return failure;
    queue.push_back(std::move(item));
    hold.unlock();
    changed.notify_all();
    return {};
  }

  // The flag is set under the lock so that the worker cannot miss it between testing its condition
  // and going to sleep. After the join this thread is alone, so failure, encoder and `out` are
  // used without the lock.
  std::string Finish() {
    {
      std::lock_guard<std::mutex> hold(lock);
      closing = true;
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
    std::string e = failure;
    if (headerWritten) {
      KvVideoError why{};
      // The module is told of an earlier failure by the 1, and that first reason is kept over one
      // from the trailer.
      if (module->finish(encoder, e.empty() ? 0 : 1, &why) != 0 && e.empty()) e = out.Why(why);
      headerWritten = false;
    }
    // Catches a file error that the module did not report, before the file is taken as complete.
    if (e.empty() && !out.file.error().empty()) e = out.file.error();
    written = out.end;
    // Atomic: only a complete file takes the target's place; in place, what was written stays.
    if (e.empty())
      e = out.file.Finish();
    else if (mode == StreamFile::Mode::Atomic)
      out.file.Abandon();
    else
      out.file.Finish();
    Release();
    return e;
  }
};

VideoFile::VideoFile() = default;

// Finish joins the worker; destroying a std::thread that is still joinable would terminate the
// program.
VideoFile::~VideoFile() {
  if (impl_) impl_->Finish();
}

std::string VideoFile::Open(const std::string& path, const VideoFormat& format, StreamFile::Mode mode) {
  // A recording still open is completed before its Impl is replaced.
  if (impl_) impl_->Finish();
  impl_ = std::make_unique<Impl>();
  impl_->format = format;
  std::string e = impl_->Open(path, mode);
  // The worker has not started on this path, so the Impl can go without a join.
  if (!e.empty()) {
    impl_->out.file.Abandon();
    impl_.reset();
  }
  return e;
}

std::string VideoFile::Add(std::vector<uint32_t> picture, std::vector<int16_t> sound) {
  if (!impl_) return "not open";
  return impl_->Add({std::move(picture), std::move(sound)});
}

std::string VideoFile::Finish() {
  if (!impl_) return {};
  std::string e = impl_->Finish();
  impl_.reset();
  return e;
}

bool VideoFile::isOpen() const { return impl_ != nullptr; }
uint64_t VideoFile::bytes() const { return impl_ ? impl_->written.load() : 0; }

std::string VideoFile::error() const {
  if (!impl_) return {};
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->failure;
}

std::string WriteAnimation(const std::string& path, const std::vector<std::vector<uint32_t>>& pictures, int width,
                           int height, int fps) {
  const std::string ext = Extension(path);
  const bool gif = ext == ".gif";
  if (!gif && ext != ".png" && ext != ".apng") return "an animation is .gif, .png or .apng";
  if (pictures.empty()) return "no pictures to write";
  std::string why;
  const KvVideoModule* module = VideoModule(why);
  if (!module) return why;
  std::vector<const uint32_t*> frames;
  // The frames are pointers into the caller's pictures, not copies. The size test comes first, as
  // the module gets no lengths and would read past the end of a short picture.
  for (const auto& p : pictures) {
    if (p.size() < static_cast<size_t>(width) * height) return "a picture is smaller than the animation";
    frames.push_back(p.data());
  }
  Output out;
  if (std::string e = out.file.Open(path, StreamFile::Mode::Atomic); !e.empty()) return e;
  const KvVideoIo io = out.io();
  KvVideoError e{};
  if (module->animation(frames.data(), frames.size(), width, height, fps, gif ? 1 : 0, &io, &e) != 0) {
    const std::string failed = out.Why(e);
    out.file.Abandon();
    return failed;
  }
  return out.file.Finish();
}
