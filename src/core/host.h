#pragma once
// What the machine asks of its surroundings. The emulator implements it
// with Qt, tvcrun and the tests headless. Calls happen per frame or per
// device event, never per instruction.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class Icon { None, Information, Warning, Critical };
// The answers to a question about unsaved work.
enum class Answer { Save, Discard, Cancel };

// Title of the machine's own message boxes ("application title").
inline constexpr char kAppTitle[] = "KAVRILON2";

class Host {
 public:
  virtual ~Host() = default;

  // Once per frame: run all pending window events, then return.
  virtual void Yield() {}

  // A message box with an OK button. An empty title is the application title.
  virtual void Message(const std::string& text, const std::string& title, Icon icon) = 0;

  // A question with Save, Discard and Cancel. A host that cannot ask shows
  // it as a message and discards.
  virtual Answer Ask(const std::string& text, const std::string& title) {
    Message(text, title, Icon::Warning);
    return Answer::Discard;
  }

  // A message that ends the program once it is closed (critical icon, "Error").
  // A host that cannot end the program returns; the machine then stops
  // itself (Machine::fatal).
  virtual void Fatal(const std::string& text) { Message(text, "Error", Icon::Critical); }

  // The Z80 monitor shows the current state (end of a run, missing opcode).
  virtual void RedrawMonitor() {}

  // A byte handed to the printer by a port 6 strobe.
  virtual void PrinterByte(uint8_t) {}

  // The built-in sound's output: unsigned 8-bit mono samples at 22050 Hz.
  // SoundLoop replaces whatever plays by a copy of `count` samples played
  // over and over, starting at sample `from`.
  virtual void SoundLoop(const uint8_t* /*samples*/, int /*count*/, int /*from*/) {}
  // Samples first..first+count-1 of the loop (based at `samples`) were
  // rewritten. `follow` is the sample the playback should be hearing now;
  // an output that has drifted well away from it moves there.
  virtual void SoundPatch(const uint8_t* /*samples*/, int /*first*/, int /*count*/, int /*follow*/) {}
  // Plays the WAV file `name` from the application folder once, replacing
  // the loop; one that cannot be played leaves silence.
  virtual void SoundFile(const std::string& /*name*/) {}
  // Ends whatever plays.
  virtual void SoundStop() {}
  // Where the looping output plays in the loop now (a sample index), or -1
  // when it plays no loop or cannot tell; kept in the whole-machine state.
  virtual int SoundPosition() { return -1; }
  // The machine stands still for `ms` milliseconds of real time while the
  // sound plays on.
  virtual void Wait(int /*ms*/) {}

  // One line of the floppy controller's register traffic, for the hardware
  // monitor's FDD command log.
  virtual void FloppyLog(const std::string&) {}

  // Commands that take or replace the whole machine's state wait for the
  // point between two frames, where a state is always taken: Defer keeps
  // them, and the run loop calls BetweenFrames once a frame's housekeeping
  // is done. Not virtual: a frame with nothing waiting costs one test.
  void Defer(std::function<void()> command) { deferred_.push_back(std::move(command)); }
  bool HasDeferred() const { return !deferred_.empty() || frameWatch_; }
  void BetweenFrames() {
    auto commands = std::exchange(deferred_, {});
    for (auto& c : commands) c();
    if (frameWatch_) frameWatch_(!commands.empty());
  }
  // Called at every frame's end after the waiting commands, told whether
  // any ran (the timeline records the machine there); empty: none.
  void WatchFrames(std::function<void(bool commandsRan)> watch) { frameWatch_ = std::move(watch); }

 private:
  std::vector<std::function<void()>> deferred_;
  std::function<void(bool)> frameWatch_;
};

// Keeps every message in a list; used by tvcrun and the tests.
class HeadlessHost : public Host {
 public:
  struct Entry {
    std::string text, title;
    Icon icon;
  };
  std::vector<Entry> messages;
  bool fatalSeen = false;

  void Message(const std::string& text, const std::string& title, Icon icon) override {
    messages.push_back({text, title, icon});
  }
  void Fatal(const std::string& text) override {
    fatalSeen = true;
    Message(text, "Error", Icon::Critical);
  }
};
