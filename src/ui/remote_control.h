#pragma once
// The window's remote debugger: one GDB or DZRP server at a time
// (kavrilon2 --gdb/--dzrp, Options / "Remote debugging…"), polled by a
// timer that fires at the top of the event loop while the machine stands
// and inside the run loop's yield, once a frame, while it runs. A client's
// wish to run the machine is carried out from the event loop, as the
// monitor's Run would be. The status bar shows where the server listens
// and the client that is connected.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "remote/remote_link.h"

struct Machine;
class Debugger;
class QLabel;
class QMainWindow;
class QTimer;

class RemoteControl : public QObject {
  Q_OBJECT
 public:
  RemoteControl(Machine& m, QMainWindow* window);
  ~RemoteControl() override;
  // The machine's debugger (the monitor's): a client's breakpoints join its list. Needed before Start.
  void SetDebugger(Debugger* d) { debugger_ = d; }

  // Serves `protocol` on "[HOST:]PORT" (a server already running stops
  // first). Empty on success, else why not.
  QString Start(RemoteProtocol protocol, const QString& where);
  void Stop();
  bool active() const { return link_ != nullptr; }
  RemoteLink* link() const { return link_.get(); }
  // What the status bar shows: "GDB server 127.0.0.1:1234", "GDB client 127.0.0.1:40000".
  QString statusText() const;

  // Told of every notice (a client came or went, a warning), for the status bar's notice and standard error.
  std::function<void(const QString&)> notice;

  static constexpr int kPollMs = 10;

 private:
  void Poll();
  void RunForClient();
  void ShowStatus();

  Machine& m_;
  Debugger* debugger_ = nullptr;
  std::unique_ptr<RemoteLink> link_;
  std::unique_ptr<RemoteLink> retired_;  // stopped while it ran the machine: goes when that run ends
  QTimer* timer_;
  QLabel* status_;
  bool runPosted_ = false;
};
