/*
 * Carries the machine's requests out to Qt, the sound output and the recording, and gives the
 * window its turn once per frame. Yield() is the centre: it feeds the recording, runs a scheduled
 * action, replays logged input, handles window events and then calls the frame hook. Sound calls
 * go to ear_ as well as to the audio output, so Hear() can take a recording's samples from ear_ on
 * this thread. The monitors, audio, timeline and recording are optional pointers that are tested
 * before use.
 */
#include "ui/qt_host.h"

#include "timeline/timeline.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <iostream>
#include <thread>

#include "platform/app_folders.h"
#include "platform/audio_output.h"
#include "platform/program_end.h"
#include "sound/printer_sound.h"
#include "sound/tone.h"
#include "ui/hw_monitor.h"
#include "ui/printer_window.h"
#include "ui/recording_control.h"
#include "ui/z80_monitor.h"

// The delegated constructor leaves ask_ empty, which sends Ask() to Host::Ask; only the default
// host gets the question box here.
QtHost::QtHost() : QtHost(ShowMessage, EndProgram) { ask_ = ShowQuestion; }

Answer QtHost::Ask(const std::string& text, const std::string& title) {
  if (ask_) return ask_(text, title);
  return Host::Ask(text, title);
}

Answer QtHost::ShowQuestion(const std::string& text, const std::string& title) {
  // With messages routed to stderr nobody can answer, so the question is printed and counts as
  // Discard instead of blocking.
  const char* route = std::getenv("KAVRILON2_MESSAGES");
  if (route && std::strcmp(route, "stderr") == 0) {
    std::cerr << title << ": " << text << " (not saved)" << std::endl;
    return Answer::Discard;
  }
  const auto chosen = QMessageBox::question(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                            QMessageBox::Save);
  // Whatever is neither Save nor Discard counts as Cancel, including a box dismissed with Escape.
  return chosen == QMessageBox::Save ? Answer::Save : chosen == QMessageBox::Discard ? Answer::Discard : Answer::Cancel;
}

QtHost::QtHost(MessageFn message, EndFn end) : message_(std::move(message)), end_(std::move(end)) {}

// There is one slot: a second call replaces an action still waiting. Yield() compares for
// equality, so the frame must still lie ahead.
void QtHost::AtFrame(int64_t frame, std::function<void()> action) {
  actionFrame_ = frame;
  action_ = std::move(action);
}

// The printer window is made without a parent, so the host deletes it; if the user closed it, the
// QPointer is null and the delete does nothing.
QtHost::~QtHost() { delete printer_.data(); }

// Needs SetMachine() first, because a new window takes a reference to the machine; PrinterByte()
// checks this and drops the byte otherwise.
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

void QtHost::Hear(int samples) {
  if (!recording_ || !recording_->active()) return;
  earBuffer_.resize(static_cast<size_t>(samples));
  ear_.Read(earBuffer_.data(), earBuffer_.size());
  recording_->Heard(earBuffer_.data(), samples);
}

void QtHost::Yield() {
  // The frame that just ended, before the window events redraw (and so restart) its border.
  if (recording_ && recording_->active()) {
    // The frame's sound goes in before Frame() marks the frame's end.
    Hear(kSliceLength);
    recording_->Frame();
  }
  // The count rises before the comparison, so the first yield is frame 1. The exchange empties
  // action_ before the call, so the action may itself schedule another with AtFrame().
  if (++frames_ == actionFrame_ && action_) std::exchange(action_, nullptr)();
  if (timeline_ && machine_) timeline_->FrameInput(*machine_);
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
  const bool rom = text.starts_with("Rom File error: ") && !romAdvice_.empty();
  // The advice is added only when the text has the ROM prefix and SetRomAdvice() gave a non-empty
  // text.
  Message(rom ? text + "\n" + romAdvice_ : text, "Error", Icon::Critical);
  end_(1);
}

void QtHost::RedrawMonitor() {
  if (monitor_) monitor_->Redraw();
}

void QtHost::SoundLoop(const uint8_t* samples, int count, int from) {
  ear_.Loop(samples, static_cast<size_t>(count), static_cast<size_t>(from));
  if (audio_) audio_->Loop(samples, count, from);
}

void QtHost::SoundPatch(const uint8_t* samples, int first, int count, int follow) {
  ear_.Patch(samples, static_cast<size_t>(first), static_cast<size_t>(count));
  // Both cursors are patched and then told to follow with the same position and slack, so the
  // recording gets the same instructions as the output.
  ear_.Follow(static_cast<size_t>(follow), kFollowSlack);
  if (!audio_) return;
  audio_->Patch(samples, first, count);
  audio_->Follow(follow, kFollowSlack);
}

void QtHost::SoundFile(const std::string& name) {
  if (name != kPrinterSoundFile) return;
  // The flag, not an empty vector, marks the file as read, so a load that yields nothing is not
  // repeated for each sound.
  if (!printerSoundRead_) {
    printerSound_ = LoadPrinterSound(QFileInfo(SuppliedFilePath(kPrinterSoundFile)).absolutePath().toStdString());
    printerSoundRead_ = true;
  }
  ear_.Once(printerSound_);
  if (audio_) audio_->Once(printerSound_);
}

void QtHost::SoundStop() {
  ear_.Stop();
  if (audio_) audio_->Stop();
}

void QtHost::Wait(int ms) {
  // The recording gets the samples that belong to the pause, rounded down to whole ones; no frame
  // is counted and no window events run during the sleep.
  Hear(kSoundRate * ms / 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void QtHost::ShowMessage(const std::string& text, const std::string& title, Icon icon) {
  const char* route = std::getenv("KAVRILON2_MESSAGES");
  if (route && std::strcmp(route, "stderr") == 0) {
    std::cerr << title << ": " << text << std::endl;
    return;
  }
  // Indexed by the value of Icon, so the order here must match that enum and a new value needs an
  // entry.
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
