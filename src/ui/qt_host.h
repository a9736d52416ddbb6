#pragma once
// The machine's surroundings in the emulator: window events at the frame
// yield, message boxes, the program's end after a fatal error, and the Z80
// monitor's redraw. Messages go through a replaceable function so that no
// test ever meets a modal box.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "sound/loop_cursor.h"

class AudioOutput;
class HwMonitor;
class PrinterWindow;
class RecordingControl;
class Z80Monitor;
struct Machine;

class Timeline;

class QtHost : public Host {
 public:
  // text, title (never empty: the application title stands in), icon
  using MessageFn = std::function<void(const std::string&, const std::string&, Icon)>;
  using EndFn = std::function<void(int status)>;
  using AskFn = std::function<Answer(const std::string& text, const std::string& title)>;

  // Defaults: a QMessageBox (or stderr when KAVRILON2_MESSAGES=stderr), and
  // EndProgram.
  QtHost();
  QtHost(MessageFn message, EndFn end);
  ~QtHost() override;

  void Yield() override;
  void Message(const std::string& text, const std::string& title, Icon icon) override;
  // Shows the message, then ends the program at once with status 1. A ROM
  // file's message gets the advice of SetRomAdvice on a line of its own.
  void Fatal(const std::string& text) override;
  // The default host asks in a box; one made with its own message function
  // tells the question through it and discards, unless SetAsk answers.
  Answer Ask(const std::string& text, const std::string& title) override;
  void SetAsk(AskFn ask) { ask_ = std::move(ask); }
  void SetRomAdvice(const std::string& advice) { romAdvice_ = advice; }
  void RedrawMonitor() override;
  // The built-in sound goes to the audio output, when there is one.
  void SoundLoop(const uint8_t* samples, int count, int from) override;
  void SoundPatch(const uint8_t* samples, int first, int count, int follow) override;
  void SoundFile(const std::string& name) override;
  void SoundStop() override;
  void Wait(int ms) override;
  // The character goes to the printer window, made hidden when there is none.
  void PrinterByte(uint8_t byte) override;
  void FloppyLog(const std::string& line) override;

  // Runs before every message: a box that takes the focus must not leave a machine key held.
  std::function<void()> beforeMessage;

  void SetMonitor(Z80Monitor* monitor) { monitor_ = monitor; }
  void SetAudio(AudioOutput* audio) { audio_ = audio; }
  void SetHwMonitor(HwMonitor* monitor) { hwMonitor_ = monitor; }
  void SetMachine(Machine* m) { machine_ = m; }
  // The history the frames go into: a frame run again takes its logged
  // input at its yield, before the window's new input.
  void SetTimeline(Timeline* timeline) { timeline_ = timeline; }
  // The window's recordings hear what the output plays and see every frame's end.
  void SetRecording(RecordingControl* recording) { recording_ = recording; }
  // The printer window: the one there is, or a new one (hidden, empty).
  PrinterWindow* Printer();
  // Called with each printer window Printer() makes (one per opening: the
  // window is deleted when closed), e.g. to place it.
  void SetPrinterMade(std::function<void(PrinterWindow*)> made) { printerMade_ = std::move(made); }
  bool HasPrinter() const { return !printer_.isNull(); }
  // Called at every yield after the window events: the main window's frame
  // work (typing, Pause).
  void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

  // Runs `action` once, at the yield of the frame numbered `frame` (the
  // first frame of the program's life is 1).
  void AtFrame(int64_t frame, std::function<void()> action);

  // The default message function.
  static void ShowMessage(const std::string& text, const std::string& title, Icon icon);
  static Answer ShowQuestion(const std::string& text, const std::string& title);

 private:
  MessageFn message_;
  AskFn ask_;
  std::string romAdvice_;
  EndFn end_;
  Z80Monitor* monitor_ = nullptr;
  AudioOutput* audio_ = nullptr;
  std::vector<uint8_t> printerSound_;  // read from the application folder at its first use
  bool printerSoundRead_ = false;
  int64_t frames_ = 0;
  int64_t actionFrame_ = 0;
  std::function<void()> action_;
  HwMonitor* hwMonitor_ = nullptr;
  Machine* machine_ = nullptr;
  Timeline* timeline_ = nullptr;
  QPointer<PrinterWindow> printer_;
  std::function<void()> frameHook_;
  RecordingControl* recording_ = nullptr;
  // What the sound output plays, 441 samples a frame, for a recording (the
  // output itself plays on its own thread, at the device's pace).
  LoopCursor ear_;
  std::vector<uint8_t> earBuffer_;
  void Hear(int samples);
  std::function<void(PrinterWindow*)> printerMade_;
};
