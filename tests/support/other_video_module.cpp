// A video encoder's module of a layout the programs do not know (a module
// left from another version): its table must never be called.
#include "platform/video_module.h"

namespace {
constexpr KvVideoModule kOther = {KV_VIDEO_MODULE_LAYOUT + 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const KvVideoModule* kv_video_module(void) { return &kOther; }
