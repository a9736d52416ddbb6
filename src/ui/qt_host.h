#pragma once
// The machine's surroundings in the emulator: window events at the frame
// yield, message boxes, the program's end after a fatal error, and the Z80
// monitor's redraw. Messages go through a replaceable function so that no
// test ever meets a modal box.

#include <functional>
#include <string>
#include <vector>

#include "core/host.h"

class AudioOutput;
class Z80Monitor;

class QtHost : public Host {
 public:
  // text, title (never empty: the application title stands in), icon
  using MessageFn = std::function<void(const std::string&, const std::string&, Icon)>;
  using EndFn = std::function<void(int status)>;

  // Defaults: a QMessageBox (or stderr when KAVRILON2_MESSAGES=stderr), and
  // EndProgram.
  QtHost();
  QtHost(MessageFn message, EndFn end);

  void Yield() override;
  void Message(const std::string& text, const std::string& title, Icon icon) override;
  // Shows the message, then ends the program at once with status 1.
  void Fatal(const std::string& text) override;
  void RedrawMonitor() override;
  // The built-in sound goes to the audio output, when there is one.
  void SoundLoop(const uint8_t* samples, int count, int from) override;
  void SoundPatch(const uint8_t* samples, int first, int count, int follow) override;
  void SoundFile(const std::string& name) override;
  void SoundStop() override;
  void Wait(int ms) override;

  void SetMonitor(Z80Monitor* monitor) { monitor_ = monitor; }
  void SetAudio(AudioOutput* audio) { audio_ = audio; }

  // The default message function.
  static void ShowMessage(const std::string& text, const std::string& title, Icon icon);

 private:
  MessageFn message_;
  EndFn end_;
  Z80Monitor* monitor_ = nullptr;
  AudioOutput* audio_ = nullptr;
  std::vector<uint8_t> printerSound_;  // read from the application folder at its first use
  bool printerSoundRead_ = false;
};
