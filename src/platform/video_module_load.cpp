/*
 * Finds the encoder module relative to the running program, checks its file and loads it with
 * dlopen, handing out its table of functions. The outcome, a table or a reason, is computed at the
 * first request and kept for the later ones.
 */
#include "platform/video_module_load.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/video_module.h"

namespace {

struct Loaded {
  const KvVideoModule* module = nullptr;
  std::string why;
};

// The module's file, checked and loaded through the descriptor that was
// checked, so that no file swapped in between runs.
Loaded Load() {
  const std::string path = VideoModulePath();
  if (path.empty()) return {nullptr, "the program's own folder is unknown (/proc/self/exe cannot be read)"};
  // O_NONBLOCK keeps the open from hanging if the path is a FIFO; the file's type can be checked
  // only once it is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {nullptr, "no video encoder module " + path + " (" + std::strerror(errno) + ")"};
  Loaded loaded;
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    loaded.why = path + ": " + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    loaded.why = "the video encoder module " + path + " is not a regular file: refused";
  else if (st.st_uid != 0 && st.st_uid != ::geteuid())
    loaded.why = "the video encoder module " + path + " belongs to another user: refused";
  else if (st.st_mode & (S_IWGRP | S_IWOTH))
    loaded.why = "the video encoder module " + path + " is writable by others than its owner: refused";
  if (!loaded.why.empty()) {
    ::close(fd);
    return loaded;
  }
  // dlopen takes a path, and this one leads to the descriptor's file whatever the original path
  // names by now. The descriptor must therefore stay open until dlopen has returned.
  const std::string handle = "/proc/self/fd/" + std::to_string(fd);
  void* library = ::dlopen(handle.c_str(), RTLD_NOW | RTLD_LOCAL);
  ::close(fd);
  if (!library) {
    const char* error = ::dlerror();
    return {nullptr, "the video encoder module " + path + " cannot be loaded: " + (error ? error : "unknown error")};
  }
  // The library stays loaded for the program's life: encoders may run on other threads.
  const auto entry = reinterpret_cast<KvVideoModuleEntry>(::dlsym(library, KV_VIDEO_MODULE_ENTRY));
  const KvVideoModule* module = entry ? entry() : nullptr;
  // The layout is compared before a function pointer of the table is used, since another layout
  // would put them at other offsets.
  if (!module || module->layout != KV_VIDEO_MODULE_LAYOUT)
    return {nullptr, "the video encoder module " + path + " is of another version: refused"};
  return {module, {}};
}

}  // namespace

std::string VideoModulePath() {
  std::error_code e;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", e);
  if (e || exe.empty()) return {};
  // The first parent drops the program's name, the second its folder: /opt/k/bin/prog looks in
  // /opt/k/lib/kavrilon2.
  return (exe.parent_path().parent_path() / "lib" / "kavrilon2" / KV_VIDEO_MODULE_FILE).string();
}

const KvVideoModule* VideoModule(std::string& why) {
  // A local static is initialized once even when several threads arrive together.
  static const Loaded loaded = Load();
  why = loaded.why;
  return loaded.module;
}
