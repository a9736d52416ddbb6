#pragma once
// The window's recordings: File / "Record sound…" (the mixed sound as a
// 16-bit stereo WAV) and "Record video…" (.mp4, or .mkv for the lossless
// form), stopped by "Stop recording", by closing the window, or by the
// first write that fails, which says so in the status bar. The files are
// written in place as they grow and are playable at every moment. The
// status bar shows the recording's time and size.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct Machine;
class QWidget;
class Recorder;
class StatusBar;

class RecordingControl : public QObject {
  Q_OBJECT
 public:
  // `window` owns the file dialog; `status` shows the notices and the recording's time and size.
  RecordingControl(Machine& m, QWidget* window, StatusBar* status);
  ~RecordingControl() override;

  // Asks for the file to record to (caption, filter); empty: cancelled. A
  // file dialog by default; tests answer it themselves.
  std::function<QString(const QString& caption, const QString& filter)> askFile;

  void RecordSound();
  void RecordVideo();
  // Starts recording to `path`: sound alone, or video (lossless for .mkv). False and a notice on failure.
  bool Start(const QString& path, bool video);
  void Stop();
  bool active() const;

  // From the host: what the sound output played, and the end of each frame.
  void Heard(const uint8_t* samples, int count);
  void Frame();

  // Told when recording starts or stops (the menu's items follow it).
  std::function<void(bool recording)> changed;
  QString statusText() const;  // "Recording 0:12  1.4 MB", empty when idle
  QString lastNotice() const { return notice_; }

 private:
  void Notice(const QString& text);
  void ShowStatus();

  Machine& m_;
  QWidget* window_;
  StatusBar* status_;
  std::unique_ptr<Recorder> recorder_;
  QString notice_;
  int64_t frames_ = 0;
};
