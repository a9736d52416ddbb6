/*
 * Owns at most one live RemoteLink and drives it from a timer. Start replaces link_ and starts the
 * timer, Poll serves the link and posts RunForClient when the client wants a run, and RunForClient
 * runs the machine from the event loop. Stop can arrive during that run, so the link may move to
 * retired_, to be freed once Run returns.
 */
#include "ui/remote_control.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "core/machine.h"

RemoteControl::RemoteControl(Machine& m, QMainWindow* window) : QObject(window), m_(m) {
  timer_ = new QTimer(this);
  timer_->setInterval(kPollMs);
  connect(timer_, &QTimer::timeout, this, &RemoteControl::Poll);
  status_ = new QLabel(window);
  status_->setObjectName("remoteStatus");
  window->statusBar()->addPermanentWidget(status_);
  status_->hide();
}

RemoteControl::~RemoteControl() = default;

QString RemoteControl::Start(RemoteProtocol protocol, const QString& where) {
  // The old server goes first, so a Start that fails below leaves none serving.
  Stop();
  if (!debugger_) return QStringLiteral("no debugger to serve");  // the window is set up without its monitor
  auto link = std::make_unique<RemoteLink>(m_, *debugger_, protocol);
  if (std::string e = link->Listen(where.toStdString()); !e.empty()) return QString::fromStdString(e);
  link->onNotice = [this](const std::string& text) {
    ShowStatus();
    if (notice) notice(QString::fromStdString(text));
  };
  link_ = std::move(link);
  if (!link_->warning().empty() && notice) notice(QString::fromStdString(link_->warning()));
  timer_->start();
  ShowStatus();
  return {};
}

void RemoteControl::Stop() {
  timer_->stop();
  if (link_) {
    // The client goes; a run it asked for stops where it stands.
    link_->onNotice = nullptr;
    // Run is still on the stack and uses this link, so it is paused and parked in retired_;
    // destroying it here would leave Run on a dead object.
    if (link_->target().inRun()) {
      link_->target().Pause();
      retired_ = std::move(link_);
    }
    link_.reset();
  }
  ShowStatus();
}

QString RemoteControl::statusText() const {
  if (!link_) return {};
  const QString name = RemoteProtocolName(link_->protocol());
  if (link_->connected()) return tr("%1 client %2").arg(name, QString::fromStdString(link_->peer()));
  return tr("%1 server %2").arg(name, QString::fromStdString(link_->address()));
}

void RemoteControl::ShowStatus() {
  const QString text = statusText();
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
}

void RemoteControl::Poll() {
  if (!link_) return;
  link_->Poll();
  MachineTarget& target = link_->target();
  // The machine the client let run stood still by the user's hand (the monitor's Stop).
  if (target.Running() && !target.inRun() && !target.runWanted() && m_.cpu.running == 0) {
    target.StoppedOutside();
    link_->Poll();
  }
  // Ticks may come before the posted call fires; runPosted_ keeps them from queueing a second run.
  if (target.runWanted() && !target.inRun() && !runPosted_) {
    runPosted_ = true;
    QTimer::singleShot(0, this, &RemoteControl::RunForClient);
  }
}

void RemoteControl::RunForClient() {
  runPosted_ = false;
  if (!link_ || !link_->target().runWanted()) return;
  RemoteLink* link = link_.get();
  link->target().Run();
  // A Stop, or a Stop and a new Start, during Run changes link_, and then the old link is not
  // polled.
  if (link_.get() == link) link_->Poll();  // the stop, to the client
  retired_.reset();
}
