/*
 * Turns the sound the host played and the machine's pictures into WAV, video and animation files.
 * Start opens the files and then hooks the mixer into the machine's sound tap. Heard mixes the
 * samples, appends them to the WAV files and queues the mix in videoSound_; Frame takes its
 * picture's share from that queue, so a frame's sound has to be handed over before Frame is
 * called. Finish unhooks the tap and closes the files.
 */
#include "platform/recorder.h"

#include "video/renderer.h"

namespace {
constexpr int kFps = 50;
}  // namespace

// A dot counts as the extension's only after the last slash: "a.b/tune" with channel 3 gives
// "a.b/tune-saa3".
std::string ChannelFileName(const std::string& wav, int channel) {
  const auto slash = wav.rfind('/');
  auto dot = wav.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = wav.size();
  return wav.substr(0, dot) + "-saa" + std::to_string(channel) + wav.substr(dot);
}

Recorder::Recorder(Machine& m) : m_(m), mixer_(false) {}

Recorder::~Recorder() { Finish(); }

std::string Recorder::Start(const RecordingPlan& plan, StreamFile::Mode mode) {
  Finish();
  plan_ = plan;
  failure_.clear();
  mixer_ = SoundMixer(plan.saaChannels && !plan.wav.empty());
  mixedFrames_ = pictures_ = 0;
  videoSound_.clear();
  lastPicture_.clear();
  // Closes whatever was already opened; active_ is still false here, so Finish would return early
  // without doing it.
  const auto undo = [&](const std::string& file, const std::string& why) {
    wav_.Abandon();
    for (auto& c : channels_) c.Abandon();
    video_.Finish();
    return file + ": " + why;
  };
  if (!plan.wav.empty()) {
    if (std::string e = wav_.Open(plan.wav, 2, kMixRate, mode); !e.empty()) return undo(plan.wav, e);
    if (plan.saaChannels)
      for (int c = 0; c < 6; ++c)
        if (std::string e = channels_[c].Open(ChannelFileName(plan.wav, c), 2, kMixRate, mode); !e.empty())
          return undo(ChannelFileName(plan.wav, c), e);
  }
  if (!plan.video.empty()) {
    VideoFormat f;
    f.width = kSurfaceWidth;
    f.height = kSurfaceHeight;
    f.fps = kFps;
    f.audioRate = kMixRate;
    f.lossless = plan.lossless;
    if (std::string e = video_.Open(plan.video, f, mode); !e.empty()) return undo(plan.video, e);
  }
  ring_.reset();
  if (!plan.animation.empty()) ring_ = std::make_unique<FrameRing>(static_cast<size_t>(plan.animationSeconds) * kFps);
  // Hooked up last, so a failed Start leaves the machine without a tap.
  m_.saa.tap = &mixer_;
  active_ = true;
  return {};
}

// Keeps only the first failure; a filled failure_ is also what stops Heard and Frame writing to
// the files.
void Recorder::Fail(const std::string& file, const std::string& why) {
  if (failure_.empty()) failure_ = file + ": " + why;
}

void Recorder::Heard(const uint8_t* samples, int count) {
  if (!active_ || count <= 0) return;
  mixer_.Mix(samples, count);
  // The mix runs at twice the input rate: 441 samples make 882 frames, 0.02 seconds.
  mixedFrames_ += 2 * static_cast<uint64_t>(count);
  if (failure_.empty() && wav_.isOpen()) {
    if (std::string e = wav_.Append(mixer_.mixed); !e.empty()) Fail(plan_.wav, e);
    for (int c = 0; c < 6 && failure_.empty(); ++c)
      if (channels_[c].isOpen())
        if (std::string e = channels_[c].Append(mixer_.channels[c]); !e.empty()) Fail(ChannelFileName(plan_.wav, c), e);
  }
  if (video_.isOpen()) videoSound_.insert(videoSound_.end(), mixer_.mixed.begin(), mixer_.mixed.end());
  mixer_.mixed.clear();
  for (auto& c : mixer_.channels) c.clear();
}

void Recorder::Frame() {
  if (!active_ || (!video_.isOpen() && !ring_)) return;
  RenderPicture(m_);
  std::vector<uint32_t> picture = ComposeSurface(m_);
  if (ring_) ring_->Add(picture);
  if (!video_.isOpen() || !failure_.empty()) return;
  // Pictures the sound has run ahead of (a pause of the machine) repeat the last one.
  constexpr size_t kPerPicture = 2 * kMixPerFrame;  // samples, both sides
  // Takes at most one picture's worth of queued sound, or less if less is waiting. With three
  // pictures' worth queued, the loop below sends the last picture twice, and the new one goes out
  // with the third share.
  const auto send = [&](std::vector<uint32_t> p) {
    const size_t take = std::min(videoSound_.size(), kPerPicture);
    std::vector<int16_t> sound(videoSound_.begin(), videoSound_.begin() + static_cast<std::ptrdiff_t>(take));
    videoSound_.erase(videoSound_.begin(), videoSound_.begin() + static_cast<std::ptrdiff_t>(take));
    if (std::string e = video_.Add(std::move(p), std::move(sound)); !e.empty()) Fail(plan_.video, e);
    ++pictures_;
  };
  while (!lastPicture_.empty() && videoSound_.size() > kPerPicture && failure_.empty()) send(lastPicture_);
  lastPicture_ = picture;
  send(std::move(picture));
}

// Clearing active_ first makes a second call, such as the destructor's, do nothing and return
// empty; failure() still holds the reason until the next Start.
std::string Recorder::Finish() {
  if (!active_) return {};
  active_ = false;
  // The tap points into this object, so it must be gone before the recorder is.
  m_.saa.tap = nullptr;
  // A failed file is finished too: in place it keeps what was written, atomic it goes.
  if (wav_.isOpen())
    if (std::string e = wav_.Finish(); !e.empty()) Fail(plan_.wav, e);
  for (int c = 0; c < 6; ++c)
    if (channels_[c].isOpen())
      if (std::string e = channels_[c].Finish(); !e.empty()) Fail(ChannelFileName(plan_.wav, c), e);
  if (video_.isOpen())
    if (std::string e = video_.Finish(); !e.empty()) Fail(plan_.video, e);
  if (ring_ && ring_->size())
    if (std::string e = WriteAnimation(plan_.animation, ring_->Pictures(kSurfaceWidth * kSurfaceHeight), kSurfaceWidth,
                                       kSurfaceHeight, kFps);
        !e.empty())
      Fail(plan_.animation, e);
  ring_.reset();
  return failure_;
}

uint64_t Recorder::bytes() const {
  uint64_t n = wav_.isOpen() ? wav_.bytes() : 0;
  for (const auto& c : channels_)
    if (c.isOpen()) n += c.bytes();
  return n + video_.bytes();
}
