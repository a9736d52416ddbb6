#pragma once
// The panel "SAA1099P": every register of the card set by hand while
// "Manual setup" is ticked (written into the chip every 200 ms), and
// Record, which copies "techno.wav" (from the machine's folder, else from
// the application folder) to "record.wav" and appends every block
// delivered to the player after its 44-byte header.

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "core/device_state.h"

class AppendFile;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QScrollBar;
class QTimer;
struct Machine;

class SaaPanel : public QWidget {
  Q_OBJECT
 public:
  explicit SaaPanel(Machine& m, QWidget* parent = nullptr);
  ~SaaPanel() override;

  // The 200 ms tick: the whole panel into the chip (only while "Manual setup" is ticked).
  void WriteRegisters();
  // Unticks "Manual setup", which silences what the panel set up in the chip.
  void ReleaseCard();
  // The Record button: start or stop the recording.
  void ToggleRecord();
  bool recording() const;
  // Part of the block step: a delivered block goes into the recording too.
  void RecordBlock(const std::array<uint8_t, kSaaBlockBytes>& block);

  QTimer* timer() const { return timer_; }
  // The folder beside the program, where the build puts "techno.wav" (tests name their own).
  void SetAppDir(const QString& dir) { appDir_ = dir; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build();
  void Reset();
  // Amplitudes, tone and noise enables and envelopes off, when the panel wrote any; the latch is kept.
  void Silence();
  void CannotWrite(const std::string& reason);
  QScrollBar* Bar(QWidget* parent, const QString& name, int max);
  QCheckBox* Check(QWidget* parent, const QString& caption, const QString& name);

  Machine& m_;
  QCheckBox* manual_;
  QGroupBox* frame_;
  struct Channel {
    QScrollBar *left, *right, *octave, *freq;
    QCheckBox *freqEnable, *noiseEnable;
  };
  std::array<Channel, 6> channels_{};
  std::array<QScrollBar*, 2> noise_{};
  struct Envelope {
    QCheckBox *enable, *external, *threeBit, *inverse;
    QScrollBar* type;
  };
  std::array<Envelope, 2> envelopes_{};
  QCheckBox *allOut_, *reset_;
  QPushButton* record_;
  QTimer* timer_;
  std::unique_ptr<AppendFile> recording_;
  QString appDir_;
  bool wrote_ = false;  // the panel has written the chip since it last silenced it
};
