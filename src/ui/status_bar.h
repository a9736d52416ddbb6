#pragma once
// The main window's status bar: how fast the machine runs (per cent of the
// real machine's 3.125 MHz, and frames per second), Paused and Fast, the
// tape motor and counter, disk activity, the serial device and whether it is
// open, a recording's time and size, the last break reason and the last
// one-line notice. It reads the machine twice a second; nothing here runs
// per instruction or per frame.

#include <QStatusBar>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class QLabel;
class QTimer;
struct Machine;

class StatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit StatusBar(Machine& m, QWidget* parent = nullptr);

  // A notice that needs no answer ("Loaded game.cas"): shown until the next.
  void ShowNotice(const QString& text);
  // Why the machine last stopped ("Break at 1234h").
  void ShowBreak(const QString& reason);
  // A recording's time and size ("Recording 0:12  1.4 MB"); empty hides the field.
  void ShowRecording(const QString& text);
  // The serial device by name, and whether it is open.
  void SetSerial(const QString& device, bool open);
  // Read at every refresh: whether the machine is held by Pause, and the tape counter.
  std::function<bool()> machinePaused;
  std::function<int()> tapeCounter;

  // Reads the machine now (the timer calls it twice a second).
  void Refresh();

  QString notice() const;
  QString speedText() const;
  QString stateText() const;  // "Paused", "Fast" or empty
  QString tapeText() const;
  QString diskText() const;
  QString serialText() const;
  QString breakText() const;
  QString recordingText() const;
  // The speed measured at the last refresh, per cent of the real machine.
  double speedPercent() const { return percent_; }
  QTimer* timer() const { return timer_; }

 private:
  QLabel* Field(const QString& name, int minWidth);

  Machine& m_;
  QLabel *notice_, *recording_, *break_, *serial_, *disk_, *tape_, *state_, *speed_;
  QTimer* timer_;
  std::chrono::steady_clock::time_point lastTime_;
  uint64_t lastCycles_ = 0;
  // The floppy's sector, track, command and transfer byte at the last look.
  std::array<int64_t, 4> lastSeen_{};
  double percent_ = 0;
};
