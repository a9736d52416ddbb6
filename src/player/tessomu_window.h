#pragma once
// The player's window "Tessomu 1.0": the two scopes, the fill times of the
// halves, sync, view osc, mute, the minute counter, and the 2 s watch that
// ends the player once the emulator's main window "KAVRILON" is gone.

#include <QImage>
#include <QWidget>
#include <functional>

#include "player/block_loop.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TessomuWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TessomuWindow(QWidget* parent = nullptr);

  // Draws half `half` of the image into the scopes (osc, osc2).
  void DrawScopes(const std::array<uint8_t, kPlayerImageBytes>& image, int half);
  // Shows the clock value at which a half was filled (Text1, Text2).
  void ShowFillTime(int half, int a);

  bool viewOsc() const;
  bool mute() const;
  int syncOffset() const;
  QTimer* minuteTimer() const { return minutes_; }
  QTimer* watchTimer() const { return watch_; }
  const QImage& scope(int side) const { return scopes_[side]; }

  // "sync" pressed; the player restarts its playback.
  std::function<void()> onSync;
  // The watch found no emulator; the player ends.
  std::function<void()> onEmulatorGone;
  // How the watch asks whether the emulator is still there.
  std::function<bool()> emulatorPresent;
  // The window closed by the user.
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QImage scopes_[2];
  QLabel* scopeLabels_[2];
  QLineEdit *text1_, *text2_, *text3_;
  QPushButton* sync_;
  QCheckBox *viewOsc_, *mute_;
  QLabel* minutesLabel_;
  QTimer *minutes_, *watch_;
};
