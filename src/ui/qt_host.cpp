#include "ui/qt_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <iostream>
#include <thread>

#include "platform/audio_output.h"
#include "platform/program_end.h"
#include "sound/printer_sound.h"
#include "sound/tone.h"
#include "ui/hw_monitor.h"
#include "ui/printer_window.h"
#include "ui/z80_monitor.h"

QtHost::QtHost() : QtHost(ShowMessage, EndProgram) {}

QtHost::QtHost(MessageFn message, EndFn end) : message_(std::move(message)), end_(std::move(end)) {}

void QtHost::AtFrame(int64_t frame, std::function<void()> action) {
  actionFrame_ = frame;
  action_ = std::move(action);
}

QtHost::~QtHost() { delete printer_.data(); }

PrinterWindow* QtHost::Printer() {
  if (!printer_) {
    printer_ = new PrinterWindow(*machine_);
    if (printerMade_) printerMade_(printer_);
  }
  return printer_;
}

void QtHost::PrinterByte(uint8_t byte) {
  if (machine_) Printer()->Senddata(byte);
}

void QtHost::FloppyLog(const std::string& line) {
  if (hwMonitor_) hwMonitor_->AddLogLine(QString::fromStdString(line));
}

void QtHost::Yield() {
  if (++frames_ == actionFrame_ && action_) std::exchange(action_, nullptr)();
  QCoreApplication::processEvents();
  // Windows closed during a run are deleted only here: a nested
  // processEvents never runs deferred deletes on its own.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (frameHook_) frameHook_();
}

void QtHost::Message(const std::string& text, const std::string& title, Icon icon) {
  if (beforeMessage) beforeMessage();
  message_(text, title.empty() ? kAppTitle : title, icon);
}

void QtHost::Fatal(const std::string& text) {
  Message(text, "Error", Icon::Critical);
  end_(1);
}

void QtHost::RedrawMonitor() {
  if (monitor_) monitor_->Redraw();
}

void QtHost::SoundLoop(const uint8_t* samples, int count, int from) {
  if (audio_) audio_->Loop(samples, count, from);
}

void QtHost::SoundPatch(const uint8_t* samples, int first, int count, int follow) {
  if (!audio_) return;
  audio_->Patch(samples, first, count);
  audio_->Follow(follow, kFollowSlack);
}

void QtHost::SoundFile(const std::string& name) {
  if (!audio_ || name != kPrinterSoundFile) return;
  if (!printerSoundRead_) {
    printerSound_ = LoadPrinterSound(QCoreApplication::applicationDirPath().toStdString());
    printerSoundRead_ = true;
  }
  audio_->Once(printerSound_);
}

void QtHost::SoundStop() {
  if (audio_) audio_->Stop();
}

void QtHost::Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void QtHost::ShowMessage(const std::string& text, const std::string& title, Icon icon) {
  const char* route = std::getenv("KAVRILON2_MESSAGES");
  if (route && std::strcmp(route, "stderr") == 0) {
    std::cerr << title << ": " << text << std::endl;
    return;
  }
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                 QMessageBox::Warning, QMessageBox::Critical};
  QMessageBox box(kIcons[static_cast<int>(icon)], QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::Ok);
  // The box takes the keyboard focus (some window managers give a new window none).
  QTimer::singleShot(0, &box, [&box] {
    box.activateWindow();
    box.raise();
  });
  box.exec();
}
