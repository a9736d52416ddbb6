#pragma once
// The video encoder's module: FFmpeg behind one C entry point, so that a
// program loads FFmpeg's libraries only when it records a video or an
// animation. The module writes nothing itself: its bytes go to the host's
// file through KvVideoIo. Every call that fails returns non-zero and
// leaves its reason in the caller's KvVideoError.

#include <stddef.h>
#include <stdint.h>

extern "C" {

// Raised whenever a table below changes shape: a module of another layout is refused.
#define KV_VIDEO_MODULE_LAYOUT 1u
#define KV_VIDEO_MODULE_ENTRY "kv_video_module"
#define KV_VIDEO_MODULE_FILE "libkavrilon2-video.so"

struct KvVideoError {
  char text[256];
};

// The host's file. whence: SEEK_SET, SEEK_CUR, SEEK_END, or KV_SEEK_SIZE for the file's size.
#define KV_SEEK_SIZE 0x10000
struct KvVideoIo {
  void* opaque;
  int (*write)(void* opaque, const uint8_t* data, int size);  // size, or negative when the write failed
  int64_t (*seek)(void* opaque, int64_t offset, int whence);  // the new position or size, negative on failure
};

struct KvVideoFormat {
  int width, height;  // of the pictures handed in
  int fps;
  int audioRate;      // stereo 16-bit
  int lossless;       // FFV1 and PCM in .mkv, else H.264 and AAC
  const char* container;  // "mp4" or "matroska"
};

struct KvVideoEncoder;

struct KvVideoModule {
  uint32_t layout;  // KV_VIDEO_MODULE_LAYOUT
  // A new encoder with its codecs open, or null (and the reason); nothing is written yet.
  KvVideoEncoder* (*open)(const KvVideoFormat* format, KvVideoError* error);
  // The file's header written through io, which the encoder uses until it is closed.
  int (*begin)(KvVideoEncoder* encoder, const KvVideoIo* io, KvVideoError* error);
  // One picture (width x height pixels 0x00RRGGBB) and the interleaved stereo sound that plays with it.
  int (*add)(KvVideoEncoder* encoder, const uint32_t* picture, const int16_t* sound, size_t soundValues,
             KvVideoError* error);
  // The rest of the sound and the encoders' queues written, then the trailer (tried after a failure too).
  int (*finish)(KvVideoEncoder* encoder, int failed, KvVideoError* error);
  void (*close)(KvVideoEncoder* encoder);
  // The pictures as a looping animation: gif != 0 for GIF (palette of the first 256 colours), else APNG.
  int (*animation)(const uint32_t* const* pictures, size_t count, int width, int height, int fps, int gif,
                   const KvVideoIo* io, KvVideoError* error);
};

typedef const KvVideoModule* (*KvVideoModuleEntry)(void);
}
