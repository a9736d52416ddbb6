/*
 * Watches the tape and floppy state of the machine and turns changes into actions: muting during
 * fast tape loading, callbacks to the owner, and a label in the status bar. Frame() compares the
 * machine with the last state it reported, so repeated calls without a change do nothing. The disk
 * operations call it after they touch the floppy, so the dirty mark is updated at once and not at
 * the next frame. The text typed after a cassette load is kept in the settings, not in this
 * object.
 */
#include "ui/media_control.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>

#include "core/host.h"
#include "core/machine.h"
#include "media/floppy.h"
#include "session/media_files.h"
#include "media/tape.h"
#include "sound/tone.h"

namespace {
const char kRunTextSetting[] = "media/runText";
const char kDefaultRunText[] = "RUN\n";
}  // namespace

MediaControl::MediaControl(Machine& m, QMainWindow* window) : QObject(window), m_(m), window_(window) {
  pickSaveFile = [this](const QString& title, const QString& start) {
    return QFileDialog::getSaveFileName(window_, title, start, tr("Disk images (*.dsk)"));
  };
  // No value means the dialog was cancelled, while an empty string is a confirmed edit and gets
  // stored.
  editText = [this](const QString& title, const QString& label, const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString edited = QInputDialog::getMultiLineText(window_, title, label, text, &ok);
    if (!ok) return std::nullopt;
    return edited;
  };
}

void MediaControl::Frame() {
  // Both must hold, so clearing fastTape in mid-load also ends the fast state at the next call and
  // brings the sound option back.
  const bool fast = fastTape && TapeLoading(m_);
  if (fast != tapeFast_) {
    tapeFast_ = fast;
    // At Fast the tone generator would play frames faster than real time.
    if (fast) {
      soundWas_ = m_.options.sound;
      m_.options.sound = false;
      StopSound(m_);
    } else {
      m_.options.sound = soundWas_;
      if (m_.options.sound) StartLoop(m_);
    }
    if (speedChanged) speedChanged();
    ShowStatus();
  }
  if (m_.floppy.dirty != dirty_) {
    dirty_ = m_.floppy.dirty;
    if (dirtyChanged) dirtyChanged(dirty_);
    ShowStatus();
  }
}

bool MediaControl::SaveDisk() {
  const bool saved = SaveDiskFile(m_);
  Frame();
  return saved;
}

bool MediaControl::SaveDiskAs() {
  const QString file = pickSaveFile(tr("Save disk as"), QString::fromStdString(DiskPath(m_)));
  if (file.isEmpty()) return false;
  const bool saved = SaveDiskFile(m_, file.toStdString());
  Frame();
  return saved;
}

bool MediaControl::ConfirmDiskChange() {
  Floppy& f = m_.floppy;
  if (!f.dirty) return true;
  // With no loaded path recorded, the question and the save fall back to the current DiskPath.
  const std::string written = f.loaded.empty() ? DiskPath(m_) : f.loaded;
  const Answer answer =
      m_.host->Ask(tr("Drive A's disk has writes that are not saved in %1. Save them first?")
                       .arg(QString::fromStdString(written))
                       .toStdString(),
                   tr("Unsaved disk").toStdString());
  if (answer == Answer::Cancel) return false;
  if (answer == Answer::Save) {
    // Into the disk that was written, whatever disk comes next.
    const std::string next = f.diskFile;
    // diskFile is put back afterwards, so saving the old disk cannot replace the choice of the
    // next one. A failed save returns false, which stops the change.
    const bool saved = SaveDiskFile(m_, written);
    f.diskFile = next;
    Frame();
    return saved;
  }
  f.dirty = false;  // dropped: the next reset reads the file again
  Frame();
  return true;
}

bool MediaControl::ConfirmReset() {
  // Asks only if the floppy is enabled and the path differs from the loaded one: with a.dsk loaded
  // and still selected, even a dirty disk passes without a question.
  return !m_.options.floppy || DiskPath(m_) == m_.floppy.loaded || ConfirmDiskChange();
}

bool MediaControl::EjectDisk() {
  if (!ConfirmDiskChange()) return false;
  FdcEject(m_);
  Frame();
  return true;
}

void MediaControl::EjectTape() { TapeEject(m_); }

QString MediaControl::RunText() {
  return QSettings("kavrilon2", "kavrilon2").value(kRunTextSetting, kDefaultRunText).toString();
}

void MediaControl::SetRunText(const QString& text) { QSettings("kavrilon2", "kavrilon2").setValue(kRunTextSetting, text); }

void MediaControl::EditRunText() {
  if (const std::optional<QString> text =
          editText(tr("Run text"), tr("Typed after a cassette is loaded (every line ends with Return):"), RunText()))
    SetRunText(*text);
}

QString MediaControl::statusText() const {
  QStringList parts;
  if (tapeFast_) parts << tr("Fast tape loading");
  if (dirty_) parts << tr("Disk A: unsaved writes");
  return parts.join("  ");
}

// The status bar's media label, in one place.
void MediaControl::ShowStatus() {
  const QString text = statusText();
  if (!status_) {
    // The label is made when there is first something to show; later it is hidden, not deleted.
    if (text.isEmpty()) return;
    status_ = new QLabel(window_);
    window_->statusBar()->addPermanentWidget(status_);
  }
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
}
