#include "ui/tape_window.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "core/machine.h"
#include "media/tape.h"
#include "session/tape_file.h"

namespace {

constexpr int kTickMs = 10;
constexpr int kDeckWidth = 250, kDeckHeight = 160, kMargin = 10, kGap = 20;
constexpr int kButtonWidth = 46, kButtonHeight = 34, kButtonGap = 5;
constexpr int kReelRadius = 30;
constexpr double kPictureDegrees = 24;  // five steps make a third of a turn: pictures 0 and 5 look alike

// The button faces, drawn as the usual transport symbols.
QIcon Face(TapeWindow::Button b) {
  QPixmap pix(28, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  auto triangle = [&p](int x, int dir) {  // dir 1 points right, -1 left
    const QPointF pts[3] = {{double(x), 3.0}, {double(x), 17.0}, {double(x + dir * 10), 10.0}};
    p.drawPolygon(pts, 3);
  };
  switch (b) {
    case TapeWindow::Rewind: triangle(14, -1), triangle(24, -1); break;
    case TapeWindow::Play: triangle(9, 1); break;
    case TapeWindow::Forward: triangle(4, 1), triangle(14, 1); break;
    case TapeWindow::Stop: p.drawRect(8, 4, 12, 12); break;
    case TapeWindow::Eject: {
      const QPointF pts[3] = {{4, 12}, {24, 12}, {14, 2}};
      p.drawPolygon(pts, 3);
      p.drawRect(4, 14, 20, 4);
      break;
    }
    default: break;
  }
  return QIcon(pix);
}

}  // namespace

// A deck: the cassette behind its window, the counter and the label; the
// reels show one of six pictures.
class TapeWindow::Deck : public QWidget {
 public:
  Deck(QWidget* parent, const QString& name) : QWidget(parent), name_(name) { setFixedSize(kDeckWidth, kDeckHeight); }
  void Set(int picture, int shown) {
    if (picture == picture_ && shown == shown_) return;
    picture_ = picture;
    shown_ = shown;
    update();
  }
  int picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(on ? QColor(70, 72, 78) : QColor(110, 110, 110));
    p.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 10, 10);
    // The counter.
    p.setBrush(QColor(15, 15, 15));
    p.drawRect(QRect(width() - 70, 10, 58, 22));
    p.setPen(on ? QColor(230, 200, 60) : QColor(120, 120, 120));
    p.setFont(QFont("monospace", 11, QFont::Bold));
    p.drawText(QRect(width() - 70, 10, 58, 22), Qt::AlignCenter, QString("%1").arg(shown_, 3, 10, QChar('0')));
    // The cassette: body, label strip, the tape window with two reels.
    const QRectF body(20, 40, width() - 40, 100);
    p.setPen(QPen(QColor(10, 10, 10), 1.5));
    p.setBrush(QColor(35, 35, 38));
    p.drawRoundedRect(body, 6, 6);
    p.setBrush(QColor(225, 215, 180));
    p.drawRect(QRectF(body.left() + 10, body.top() + 6, body.width() - 20, 20));
    p.setPen(QColor(40, 40, 40));
    p.setFont(QFont("sans", 9));
    p.drawText(QRectF(body.left() + 14, body.top() + 6, body.width() - 28, 20), Qt::AlignVCenter | Qt::AlignLeft,
               name_);
    const QPointF left(body.left() + 55, body.top() + 62), right(body.right() - 55, body.top() + 62);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 35));  // the wound tape
    p.drawEllipse(left, kReelRadius, kReelRadius);
    p.drawEllipse(right, kReelRadius - 8, kReelRadius - 8);
    for (const QPointF& c : {left, right}) Reel(p, c);
  }

 private:
  void Reel(QPainter& p, QPointF c) {
    p.save();
    p.translate(c);
    p.rotate(picture_ * kPictureDegrees);
    p.setBrush(QColor(235, 235, 235));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawEllipse(QPointF(0, 0), 13, 13);
    p.setBrush(QColor(35, 35, 38));
    p.drawEllipse(QPointF(0, 0), 6, 6);
    for (int spoke = 0; spoke < 3; ++spoke) {  // three teeth of the hub
      p.drawRect(QRectF(-2, -12, 4, 6));
      p.rotate(120);
    }
    p.restore();
  }

  QString name_;
  int picture_ = 0, shown_ = 0;
};

TapeWindow::TapeWindow(Machine& m, QWidget* parent) : QWidget(parent, Qt::Window), m_(m) {
  setWindowTitle("TAPE");
  const char* names[2] = {"", "TVC-2"};  // deck "TVC-1" names its file in label_
  for (int d = 0; d < 2; ++d) {
    const int x = kMargin + d * (kDeckWidth + kGap);
    decks_[d] = new Deck(this, names[d]);
    decks_[d]->move(x, kMargin);
    for (int b = 0; b < kButtons; ++b) {
      QToolButton* button = new QToolButton(this);
      button->setIcon(Face(static_cast<Button>(b)));
      button->setIconSize(QSize(28, 20));
      button->setGeometry(x + b * (kButtonWidth + kButtonGap), kMargin + kDeckHeight + 8, kButtonWidth, kButtonHeight);
      button->setFocusPolicy(Qt::NoFocus);
      buttons_[d][b] = button;
    }
  }
  label_ = new QLabel("TVC-1", this);
  label_->setGeometry(kMargin + 44, kMargin + 46, kDeckWidth - 88, 20);  // on the cassette's label strip
  label_->setStyleSheet("color: rgb(40, 40, 40); background: transparent;");

  connect(buttons_[0][Rewind], &QToolButton::clicked, this, [this] { Wind(-40); });
  connect(buttons_[0][Play], &QToolButton::clicked, this, [this] { Wind(10); });
  connect(buttons_[0][Forward], &QToolButton::clicked, this, [this] { Wind(40); });
  connect(buttons_[0][Eject], &QToolButton::clicked, this, [this] { ShowFiles(); });
  // The second deck's one wired button; the deck itself is disabled.
  connect(buttons_[1][Rewind], &QToolButton::clicked, this, [this] {
    TapeRewind(m_);
    counter2_ = 0;
  });
  decks_[1]->setEnabled(false);
  for (QToolButton* b : buttons_[1]) b->setEnabled(false);

  fileList_ = new QListWidget(this);
  fileList_->setGeometry(kMargin + 10, kMargin + 36, kDeckWidth - 20, kDeckHeight - 40);
  fileList_->hide();
  connect(fileList_, &QListWidget::itemDoubleClicked, this, &TapeWindow::Choose);

  setFixedSize(2 * kMargin + 2 * kDeckWidth + kGap, 2 * kMargin + kDeckHeight + 8 + kButtonHeight);

  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &TapeWindow::Tick);
  timer_->start();
  shownPlay_ = TapeView(m_).TextOf("playName");  // the start-up's tape leaves the deck's own name
}

QWidget* TapeWindow::deck(int d) const { return decks_[d]; }

int TapeWindow::reelPicture() const { return static_cast<int>(std::nearbyint(phase_)); }

void TapeWindow::Tick() {
  const DeviceView tape = TapeView(m_);
  if (tape.TextOf("playName") != shownPlay_) ShowPlayFile();
  const bool motor = tape.NumberOf("motorA") != 0;
  const int speed = motor ? 2 : 0;
  if (motor) ++counter_;
  phase_ += speed / 10.0 + spin_ / 10;  // the spin counts in whole tenths, truncated toward zero
  if (phase_ >= 5)
    phase_ -= 5;
  else if (phase_ < 0)
    phase_ += 5;
  if (spin_ > 0)
    --spin_;
  else if (spin_ < 0)
    ++spin_;
  decks_[0]->Set(reelPicture(), shownCounter());
}

// Rewind, play and fast forward all put the tape back to its start; they
// differ in how the reels spin.
void TapeWindow::Wind(int spin) {
  TapeRewind(m_);
  counter_ = 0;
  spin_ = spin;
  FocusScreen();
}

void TapeWindow::ShowFiles() {
  const QDir dir(m_.dir.empty() ? QDir::currentPath() : QString::fromStdString(m_.dir));
  fileList_->clear();
  // As on the system the deck comes from, the pattern and the order ignore case.
  fileList_->addItems(dir.entryList({"*.wav"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
  fileList_->show();
  fileList_->raise();
  fileList_->setFocus();
}

void TapeWindow::Choose(QListWidgetItem* item) {
  const QString name = item->text();
  OpenPlayFile(m_, MachinePath(m_, name.toStdString()), false);  // errors leave a silent tape
  fileList_->hide();
  ShowPlayFile();
  FocusScreen();
}

void TapeWindow::ShowPlayFile() {
  shownPlay_ = TapeView(m_).TextOf("playName");
  const QString name = QFileInfo(QString::fromStdString(shownPlay_)).fileName();
  label_->setText(name.isEmpty() ? QString("TVC-1") : name.toLower());
  counter_ = 0;
}

void TapeWindow::FocusScreen() {
  if (focusScreen) focusScreen();
}
