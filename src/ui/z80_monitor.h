#pragma once
// The Z80 monitor window "Z80mon": registers, run control, dumps and listing.

#include <QWidget>

struct Machine;

class Z80Monitor : public QWidget {
  Q_OBJECT
 public:
  explicit Z80Monitor(Machine& m, QWidget* parent = nullptr);

  // Refreshes every display of the window from the machine state.
  void Redraw();
  // The "Run", "Stop" and "Step" buttons.
  void Run();
  void Stop();
  void Step();

 private:
  Machine& m_;
};
