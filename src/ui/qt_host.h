#pragma once
// The machine's surroundings in the emulator: window events at the frame
// yield, message boxes, the program's end after a fatal error, and the Z80
// monitor's redraw. Messages go through a replaceable function so that no
// test ever meets a modal box.

#include <cstdint>
#include <functional>
#include <string>

#include "core/host.h"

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

  void SetMonitor(Z80Monitor* monitor) { monitor_ = monitor; }
  // Called at every yield after the window events: the main window's frame
  // work (typing, Pause).
  void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

  // Runs `action` once, at the yield of the frame numbered `frame` (the
  // first frame of the program's life is 1).
  void AtFrame(int64_t frame, std::function<void()> action);

  // The default message function.
  static void ShowMessage(const std::string& text, const std::string& title, Icon icon);

 private:
  MessageFn message_;
  EndFn end_;
  Z80Monitor* monitor_ = nullptr;
  int64_t frames_ = 0;
  int64_t actionFrame_ = 0;
  std::function<void()> action_;
  std::function<void()> frameHook_;
};
