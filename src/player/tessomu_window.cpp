/*
 * Builds the player's window and turns its controls into plain values and callbacks. The
 * constructor lays out the scopes, boxes and switches, then starts two timers: one counts minutes
 * in a label, the other polls emulatorPresent. The player's loop reads mute, viewOsc and
 * syncOffset from here and pushes scope pictures and fill times back in. Events leave through
 * onSync, onEmulatorGone and onClose, which are tested before the call, since the timers start
 * before the owner can set them.
 */
#include "player/tessomu_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kScopeWidth = 221, kScopeHeight = 65;
constexpr QRgb kTrace = 0xFF00FF00;
}  // namespace

TessomuWindow::TessomuWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Tessomu 1.0");
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
  auto* grid = new QGridLayout(this);
  const char* names[2] = {"PL", "PR"};
  for (int side = 0; side < 2; ++side) {
    scopes_[side] = QImage(kScopeWidth, kScopeHeight, QImage::Format_RGB32);
    scopes_[side].fill(Qt::black);
    scopeLabels_[side] = new QLabel(this);
    scopeLabels_[side]->setObjectName(names[side]);
    scopeLabels_[side]->setPixmap(QPixmap::fromImage(scopes_[side]));
    grid->addWidget(scopeLabels_[side], side, 0, 1, 3);
  }
  auto box = [this](const char* name, const char* text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setEnabled(false);
    return e;
  };
  text1_ = box("Text1", "0");
  text2_ = box("Text2", "0");
  text3_ = new QLineEdit("70", this);
  // Hidden, but still the store of the sync offset: syncOffset reads 70 from it, so the first
  // start window is 70 to 82 ms.
  text3_->setObjectName("Text3");
  text3_->hide();
  sync_ = new QPushButton("sync", this);
  sync_->setObjectName("Command1");
  viewOsc_ = new QCheckBox("view osc", this);
  viewOsc_->setObjectName("Check1");
  mute_ = new QCheckBox("mute", this);
  mute_->setObjectName("Check2");
  minutesLabel_ = new QLabel("0", this);
  minutesLabel_->setObjectName("Label1");
  grid->addWidget(text1_, 2, 0);
  grid->addWidget(text2_, 2, 1);
  grid->addWidget(sync_, 2, 2);
  grid->addWidget(viewOsc_, 3, 0);
  grid->addWidget(mute_, 3, 1);
  grid->addWidget(minutesLabel_, 3, 2);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  minutes_ = new QTimer(this);
  minutes_->setInterval(60000);
  connect(minutes_, &QTimer::timeout, this,
          [this] { minutesLabel_->setText(QString::number(minutesLabel_->text().toInt() + 1)); });
  minutes_->start();
  watch_ = new QTimer(this);
  watch_->setInterval(2000);
  connect(watch_, &QTimer::timeout, this, [this] {
    if (emulatorPresent && !emulatorPresent() && onEmulatorGone) onEmulatorGone();
  });
  watch_->start();
  connect(sync_, &QPushButton::clicked, this, [this] {
    // Starting a running timer begins its 60 s anew, so the next minute counts from the press.
    minutes_->start();
    minutesLabel_->setText("0");
    if (onSync) onSync();
  });
}

void TessomuWindow::DrawScopes(const std::array<uint8_t, kPlayerImageBytes>& image, int half) {
  const int h = kPlayerHalf[half];
  for (int side = 0; side < 2; ++side) {
    scopes_[side].fill(Qt::black);
    // The two channels alternate byte by byte, so side picks the channel, and steps of 20 bytes
    // fill columns 0 to 220. A sample of 128 lands on row 30 and 0 on row 62; 252 and above give
    // row -1, which the test below keeps from setPixel.
    for (int i = 0; i <= 4400; i += 20) {
      const int y = 62 - image[h + i + side] / 4;
      if (y >= 0 && y < kScopeHeight) scopes_[side].setPixel(i / 20, y, kTrace);
    }
    scopeLabels_[side]->setPixmap(QPixmap::fromImage(scopes_[side]));
  }
}

void TessomuWindow::ShowFillTime(int half, int a) { (half == 0 ? text1_ : text2_)->setText(QString::number(a)); }

bool TessomuWindow::viewOsc() const { return viewOsc_->isChecked(); }
bool TessomuWindow::mute() const { return mute_->isChecked(); }
int TessomuWindow::syncOffset() const { return text3_->text().toInt(); }

void TessomuWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  if (onClose) onClose();
}
