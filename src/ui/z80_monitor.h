#pragma once
// The Z80 monitor window "Z80mon": the emulator's execution control and its
// processor inspector. It shows and edits the registers, flags and interrupt
// settings, runs, stops and steps the machine, raises INT, NMI and a
// processor reset, lists eleven instructions from PC, dumps memory and the
// port array, shows the counters and the clock rate, loads binary files
// into RAM, and holds the break conditions and the Screen/Border switches.
// It owns the machine's debugger: the breakpoints of the "Breakpoints"
// window stop its runs, and a stop brings it forward with the reason.

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <cstdint>

#include "debug/debugger.h"
#include "platform/automation_link.h"
#include "ui/z80_monitor_regs.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class DebugRow;
class MemDumpPane;
class QTimer;
class TextPane;
class Timeline;
struct Machine;

class Z80Monitor : public QWidget {
  Q_OBJECT
 public:
  explicit Z80Monitor(Machine& m, QWidget* parent = nullptr);
  ~Z80Monitor() override;

  // Refreshes every display of the window from the machine state. Safe from
  // anywhere the machine is between two steps: the end of a run loop, a
  // missing opcode inside an executor, the window's own handlers.
  void Redraw();
  // The "Run", "Stop" and "Step" buttons. Run and Step return when their
  // run loop has ended; pressed during a run they nest inside it.
  void Run();
  void Stop();
  void Step();
  // "INT" (only while IFF1 is 1), "NMI" and "RESET" (the processor reset).
  void RaiseInt();
  void RaiseNmi();
  void ResetCpu();
  // The history "Step back" (one instruction) and "Back to previous frame"
  // go back in; without one they are off, while the machine runs they do nothing.
  void SetTimeline(Timeline* timeline);
  // An opcode without an implementation: redraw, tell, hardware reset.
  void MissingOP();

  // The debugger's commands: "Step over", "Step out", "Run to cursor" (the
  // listing line last clicked), and the "Go to" box (an address or a
  // symbol) that moves the listing and the memory dump.
  void StepOver();
  void StepOut();
  void RunToCursor();
  bool GoTo(const QString& where);
  void SetCursorLine(int line);
  // The "Poke" box: "ADDR: bytes" in hexadecimal, written through the memory map.
  bool Poke(const QString& text);
  Debugger& debugger() { return debugger_; }
  // The labels an assembly defined become symbols (beside those of a symbol file).
  void AddLabels(const std::vector<std::string>& labels);
  // Why the last run stopped, in words; empty when it was not a break.
  QString StopText() const;
  // What a break does to bring the window forward (shows and raises it unless set).
  std::function<void(const QString& why)> comeForward;

  // The 100 ms refresh: clock rate, and a redraw while the machine runs.
  void RefreshTick();

  // Copies the named file of the application folder to the start of RAM
  // (at most 65536 bytes). A file that cannot be read changes nothing and
  // is reported through the host.
  void LoadBin(const QString& name);
  // The folder "Load Bin" lists and reads; the executable's folder unless set.
  void SetAppDir(const QString& dir) { appDir_ = dir; }
  QString AppDir() const;

  // The switches other parts of the emulator read.
  bool ScreenChecked() const;
  bool BorderChecked() const;
  bool LinkChecked() const;
  QString LinkServer() const;

  // The automation link, tried once after the first run loop has ended,
  // only while "Check1" is ticked; released when the program ends.
  void LinkAtStartUp();
  void ReleaseLink();
  bool linkConnected() const { return linkConnected_; }

 signals:
  void screenToggled(bool on);
  void borderToggled(bool on);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildRegisters();
  void BuildControls();
  void BuildPanes();
  void BuildBreaks();
  void BuildDebugRow();
  // After a run: a break brings the window forward.
  void AfterRun();
  void BuildStepBack();
  void EnterRegister(int row);
  void ApplyBreaks();
  void ToggleBinList();
  void SetMemStart(int start);
  // The dump from row `start` on, its scroll bar moved along.
  void ScrollMemTo(int start);

  Machine& m_;
  std::array<QLineEdit*, kRegRowCount> regBox_{};
  QLineEdit *next_ = nullptr, *last_ = nullptr, *cycles_ = nullptr, *instrs_ = nullptr;
  QLineEdit* rate_ = nullptr;
  QLabel *pcBarBack_ = nullptr, *pcBar_ = nullptr, *rBarBack_ = nullptr, *rBar_ = nullptr;
  TextPane *listing_ = nullptr, *portPane_ = nullptr;
  MemDumpPane* memPane_ = nullptr;
  QScrollBar *memBar_ = nullptr, *portBar_ = nullptr;
  QListWidget* binList_ = nullptr;
  QGroupBox* breakFrame_ = nullptr;
  QCheckBox *debug_ = nullptr, *onAddress_ = nullptr, *onCount_ = nullptr;
  QLineEdit *addressBox_ = nullptr, *countBox_ = nullptr;
  QCheckBox *screen_ = nullptr, *border_ = nullptr, *link_ = nullptr;
  QLineEdit* linkServer_ = nullptr;
  QTimer* refresh_ = nullptr;
  DebugRow* debugRow_ = nullptr;
  Debugger debugger_;
  int listStart_ = -1;            // the listing's first address after "Go to"; -1: from PC
  std::vector<int> listAddresses_;  // the address of each listing line
  int cursor_ = -1;               // the address of the clicked listing line; -1: none
  Timeline* timeline_ = nullptr;
  QPushButton *stepBack_ = nullptr, *previousFrame_ = nullptr;

  int memStart_ = 0;   // address of the first byte in the memory dump
  int portStart_ = 0;  // first port in the port dump
  uint64_t prevTotal_ = 0;  // cycle total at the last visible tick
  QString appDir_;
  AutomationLink linkObject_;
  bool linkConnected_ = false;
};
