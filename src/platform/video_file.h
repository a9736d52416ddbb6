#pragma once
// A recording of the screen and its sound as a video file, encoded by
// FFmpeg's libraries on a worker thread behind a short queue, so that the
// machine's frame only hands its picture over. FFmpeg sits in the video
// encoder's module (platform/video_module_load.h), loaded at the first
// video or animation: a program that records none never loads it. By the file's extension:
// .mp4 (or .mkv) is H.264 in yuv420p with AAC sound, the picture padded to
// even sides by repeating its last column and row; the lossless form (.mkv
// only) is FFV1 in the picture's own RGB, at its own size, with 16-bit PCM
// sound, so every picture decodes to exactly the pixels it was given.
// An MP4 is written in fragments of one second, so a file cut short (a full
// disk, a crash) still plays up to its last whole fragment.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

struct VideoFormat {
  int width = 0, height = 0;  // of the pictures handed in
  int fps = 50;
  int audioRate = 44100;      // stereo 16-bit
  bool lossless = false;
};

class VideoFile {
 public:
  VideoFile();
  ~VideoFile();  // an unfinished file is finished (InPlace) or abandoned (Atomic)
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  std::string Open(const std::string& path, const VideoFormat& format, StreamFile::Mode mode);
  // One picture (width x height pixels 0x00RRGGBB, row-major) and the sound
  // that plays with it (interleaved stereo). Waits while the queue is full.
  // Returns the worker's first failure, if there has been one.
  std::string Add(std::vector<uint32_t> picture, std::vector<int16_t> sound);
  // Every queued picture encoded, the file closed.
  std::string Finish();
  bool isOpen() const;
  uint64_t bytes() const;  // written so far
  std::string error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The pictures as an animation, 50 a second, looping: ".gif" (a palette of
// the pictures' first 256 colours, others shown as the nearest of them) or
// ".png" / ".apng" (animated PNG, exact). Written whole through a temporary file.
std::string WriteAnimation(const std::string& path, const std::vector<std::vector<uint32_t>>& pictures, int width,
                           int height, int fps = 50);
