/*
 * Runs one recording at a time through a Recorder and keeps the status bar and the menu's listener
 * informed. Start() turns a path into a plan; after that the host calls Heard() with samples and
 * Frame() at each frame's end, until Stop() or a failed write finishes the file. Both of those
 * endings clear the status text and call changed(false).
 */
#include "ui/recording_control.h"

#include <QFileDialog>
#include <QFileInfo>

#include "core/machine.h"
#include "platform/recorder.h"
#include "ui/status_bar.h"

namespace {
constexpr int kStatusEveryFrames = 25;  // twice a second
}  // namespace

RecordingControl::RecordingControl(Machine& m, QWidget* window, StatusBar* status)
    : QObject(window), m_(m), window_(window), status_(status), recorder_(std::make_unique<Recorder>(m)) {
  askFile = [this](const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(window_, caption, QString(), filter);
  };
}

// Stop() may still write to the status bar and call changed, so what they use must be alive here
// while a recording runs.
RecordingControl::~RecordingControl() { Stop(); }

bool RecordingControl::active() const { return recorder_->active(); }

void RecordingControl::RecordSound() {
  const QString path = askFile(tr("Record sound"), tr("WAV sound (*.wav)"));
  // Only a name without a suffix is completed: "tape" becomes "tape.wav", while "tape.snd" stays
  // as typed.
  if (!path.isEmpty()) Start(QFileInfo(path).suffix().isEmpty() ? path + ".wav" : path, false);
}

void RecordingControl::RecordVideo() {
  const QString path = askFile(tr("Record video"), tr("MP4 video (*.mp4);;Lossless MKV video (*.mkv)"));
  if (!path.isEmpty()) Start(QFileInfo(path).suffix().isEmpty() ? path + ".mp4" : path, true);
}

bool RecordingControl::Start(const QString& path, bool video) {
  // A running recording ends here even if the new one then fails to start.
  Stop();
  RecordingPlan plan;
  if (video) {
    plan.video = path.toStdString();
    // The suffix alone chooses the lossless form, in either case: "a.MKV" is lossless, "a.mp4" is
    // not.
    plan.lossless = QFileInfo(path).suffix().compare("mkv", Qt::CaseInsensitive) == 0;
  } else {
    plan.wav = path.toStdString();
  }
  if (std::string e = recorder_->Start(plan, StreamFile::Mode::InPlace); !e.empty()) {
    Notice(tr("Cannot record: %1").arg(QString::fromStdString(e)));
    return false;
  }
  frames_ = 0;
  ShowStatus();
  if (changed) changed(true);
  return true;
}

void RecordingControl::Stop() {
  if (!recorder_->active()) return;
  // Read before Finish(), so that an error that finishing itself brings up can be told from one
  // the recorder already had.
  const std::string failure = recorder_->failure();
  const std::string e = recorder_->Finish();
  if (!e.empty() && e != failure) Notice(tr("Recording stopped: cannot write %1").arg(QString::fromStdString(e)));
  ShowStatus();
  if (changed) changed(false);
}

void RecordingControl::Heard(const uint8_t* samples, int count) {
  if (recorder_->active()) recorder_->Heard(samples, count);
}

void RecordingControl::Frame() {
  if (!recorder_->active()) return;
  recorder_->Frame();
  if (!recorder_->failure().empty()) {
    // The file keeps what was written before the failure, with its header right.
    Notice(tr("Recording stopped: cannot write %1").arg(QString::fromStdString(recorder_->failure())));
    recorder_->Finish();
    ShowStatus();
    if (changed) changed(false);
    return;
  }
  // Frames 25, 50, 75 and so on refresh the time and size, not each frame.
  if (++frames_ % kStatusEveryFrames == 0) ShowStatus();
}

QString RecordingControl::statusText() const {
  if (!recorder_->active()) return {};
  const int seconds = static_cast<int>(recorder_->seconds());
  const double mb = static_cast<double>(recorder_->bytes()) / (1024 * 1024);
  // 65 seconds and 1572864 bytes give "Recording 1:05  1.5 MB". Minutes are not turned into hours,
  // so an hour reads 60:00.
  return tr("Recording %1:%2  %3 MB").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0')).arg(mb, 0, 'f', 1);
}

// When idle the text is empty, which is how the recording display is cleared after a stop.
void RecordingControl::ShowStatus() { status_->ShowRecording(statusText()); }

void RecordingControl::Notice(const QString& text) {
  notice_ = text;
  status_->ShowNotice(text);
}
