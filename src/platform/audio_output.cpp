#include "platform/audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "sound/loop_cursor.h"

namespace {

// The sink pulls from this device on the audio thread. Opened Unbuffered:
// a buffered QIODevice reads most of a second ahead, and rewrites of the
// loop would be heard that much later.
class CursorDevice final : public QIODevice {
 public:
  CursorDevice(std::mutex& lock, LoopCursor& cursor, const std::atomic<double>& volume)
      : lock_(lock), cursor_(cursor), volume_(volume) {}
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    std::lock_guard<std::mutex> hold(lock_);
    cursor_.Read(reinterpret_cast<uint8_t*>(data), static_cast<size_t>(maxSize));
    ScaleSamples(reinterpret_cast<uint8_t*>(data), static_cast<size_t>(maxSize), volume_);
    return maxSize;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::mutex& lock_;
  LoopCursor& cursor_;
  const std::atomic<double>& volume_;
};

// Without a sound server Qt's pulse backend says so on stderr; the
// emulator runs silent instead, without a word.
QtMessageHandler passOn = nullptr;
void QuietWithoutServer(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("PulseAudioService:"))) return;
  passOn(type, context, text);
}

}  // namespace

struct AudioOutput::Impl final : QThread {
  Format format;
  size_t buffer = 0;
  mutable std::mutex lock;
  LoopCursor cursor;
  std::atomic<bool> playing{false};
  std::atomic<double> volume{1.0};

  void run() override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;  // no sound server: silent
    QAudioFormat f;
    f.setSampleRate(format.rate);
    f.setChannelCount(format.channels);
    f.setSampleFormat(QAudioFormat::UInt8);
    QAudioSink sink(device, f);
    sink.setBufferSize(static_cast<qsizetype>(buffer));
    CursorDevice source(lock, cursor, volume);
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink.start(&source);
    if (sink.error() != QAudio::NoError) return;
    playing = true;
    exec();
    playing = false;
    sink.stop();
  }
};

AudioOutput::AudioOutput(const Format& format) : impl_(std::make_unique<Impl>()) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { passOn = qInstallMessageHandler(QuietWithoutServer); });
  impl_->format = format;
  const size_t frame = static_cast<size_t>(format.channels);
  impl_->buffer = static_cast<size_t>(format.rate) * format.bufferMs / 1000 * frame;
  impl_->start();
}

AudioOutput::~AudioOutput() {
  impl_->quit();
  impl_->wait();
}

void AudioOutput::Loop(const uint8_t* bytes, size_t size, size_t from) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->cursor.Loop(bytes, size, from);
}

void AudioOutput::Patch(const uint8_t* loop, size_t first, size_t count) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->cursor.Patch(loop, first, count);
}

void AudioOutput::Once(std::vector<uint8_t> bytes) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->cursor.Once(std::move(bytes));
}

void AudioOutput::Stop() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->cursor.Stop();
}

void AudioOutput::Follow(size_t heard, size_t slack) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  // The stream runs all the time, so the device reads the loop as fast as it
  // plays it: the read position is where the listener is, give or take the
  // pieces the sink pulls at once (up to its buffer).
  impl_->cursor.Follow(heard, slack + impl_->buffer);
}

void AudioOutput::SetVolume(double volume) { impl_->volume = std::clamp(volume, 0.0, 1.0); }

void ScaleSamples(uint8_t* samples, size_t count, double volume) {
  if (volume >= 1.0) return;
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(std::lround(128 + (samples[i] - 128) * volume));
}

bool AudioOutput::playing() const { return impl_->playing; }
size_t AudioOutput::bufferBytes() const { return impl_->buffer; }

size_t AudioOutput::readPosition() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->cursor.position();
}
