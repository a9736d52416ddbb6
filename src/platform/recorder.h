#pragma once
// A recording of what the machine shows and sounds, shared by tvcrun and
// the window: the mixed sound as a 16-bit stereo 44.1 kHz WAV (and, if
// asked, one file per SAA1099 channel), the screen with its border and the
// sound as a video file, and the last seconds as an animation. The host
// hands over what its sound output played (Heard) and calls Frame at every
// frame's end. The video's clock is the sound's: a frame in which the
// machine stood still with the sound playing on (the printer's pause)
// shows its last picture again for as long as it sounded.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/machine.h"
#include "platform/files.h"
#include "platform/video_file.h"
#include "platform/wav_writer.h"
#include "sound/sound_mixer.h"
#include "video/frame_ring.h"

struct RecordingPlan {
  std::string wav;            // the mixed sound
  bool saaChannels = false;   // also <wav name>-saa0.wav .. -saa5.wav
  std::string video;          // .mp4 or .mkv
  bool lossless = false;
  std::string animation;      // .gif, .png or .apng, written at the end
  int animationSeconds = 0;
};

// "tune.wav", 3 -> "tune-saa3.wav"
std::string ChannelFileName(const std::string& wav, int channel);

class Recorder {
 public:
  explicit Recorder(Machine& m);
  ~Recorder();  // stops: the files are finished
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Opens every file of the plan; on failure none stays open. "<file>: <reason>" on failure.
  std::string Start(const RecordingPlan& plan, StreamFile::Mode mode);
  // Samples of the built-in output (22050 Hz unsigned 8-bit) as it played them.
  void Heard(const uint8_t* samples, int count);
  // The frame ended: its picture and the sound heard since the last one.
  void Frame();
  // Every file finished (the animation written); the first failure, as "<file>: <reason>".
  std::string Finish();

  bool active() const { return active_; }
  // The first write that failed ("<file>: <reason>"); the recording has then stopped writing.
  const std::string& failure() const { return failure_; }
  double seconds() const { return static_cast<double>(mixedFrames_) / kMixRate; }
  uint64_t bytes() const;

 private:
  void Fail(const std::string& file, const std::string& why);

  Machine& m_;
  RecordingPlan plan_;
  bool active_ = false;
  std::string failure_;
  SoundMixer mixer_;
  WavWriter wav_;
  std::array<WavWriter, 6> channels_;
  VideoFile video_;
  std::unique_ptr<FrameRing> ring_;
  std::vector<int16_t> videoSound_;  // heard since the last picture
  std::vector<uint32_t> lastPicture_;
  uint64_t mixedFrames_ = 0, pictures_ = 0;
};
