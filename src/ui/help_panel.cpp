/*
 * Builds the help window: a picture and title, a mail link, the read-only help text and an OK
 * button that hides the panel. Long lines are not wrapped; instead FitText shrinks the font to
 * make the widest one fit. It runs when the text view's viewport is resized, which eventFilter
 * watches for, and when SetKeyMapListing replaces the text. The icon and the machine picture are
 * drawn in code, and paintEvent draws the backdrop.
 */
#include "ui/help_panel.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/help_text.h"
#include "ui/shortcuts.h"

namespace {

constexpr char kDefaultContact[] = "kavrilon2@users.noreply.invalid";
constexpr qreal kSmallestPoints = 6;
constexpr QSize kFirstSize(575, 577);  // the size of the screen it covered when it was no tool window

// A picture of the machine: the computer with a TV showing the border and
// the start-up screen's colour bars.
QPixmap MachinePicture() {
  QPixmap pix(200, 120);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(40, 40, 40));
  p.setPen(QPen(QColor(20, 20, 20), 2));
  p.drawRoundedRect(40, 2, 120, 78, 8, 8);  // the TV
  p.setBrush(QColor(0, 0, 128));
  p.drawRect(50, 10, 100, 62);
  const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
  // Seven bars of 12 pixels run from x = 58 to 142, leaving 8 pixels on each side of the 100-pixel
  // screen that starts at 50.
  for (int i = 0; i < 7; ++i) p.fillRect(58 + i * 12, 20, 12, 42, bars[i]);
  p.setBrush(QColor(90, 90, 95));
  p.drawRoundedRect(10, 86, 180, 30, 5, 5);  // the computer
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 220, 210));
  // Each row starts 3 pixels further right. The last key of the third row begins at 18 + 156 + 6 =
  // 180 and is 9 wide, just inside the case that ends at 190.
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 14; ++k) p.drawRect(18 + k * 12 + row * 3, 90 + row * 8, 9, 6);
  return pix;
}

}  // namespace

QPixmap ProgramIcon(int size) {
  QPixmap pix(size, size);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  // The coordinates below are on a 32-unit grid: size 48 scales by 1.5, pen width included. The
  // divisor is 32.0 because integer division would give 1.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(30, 30, 30), 1.5));
  p.setBrush(QColor(60, 60, 60));
  p.drawRoundedRect(QRectF(3, 2, 26, 19), 3, 3);
  p.setBrush(QColor(0, 160, 255));
  p.drawRect(QRectF(6, 5, 20, 13));
  p.setBrush(QColor(200, 200, 190));
  p.drawRoundedRect(QRectF(1, 23, 30, 7), 2, 2);
  return pix;
}

QString ContactAddress() {
  QSettings settings("kavrilon2", "kavrilon2");
  return settings.value("help/contactAddress", kDefaultContact).toString();
}

ContactLink::ContactLink(const QString& address, QWidget* parent) : QLabel(address, parent), address_(address) {
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  setCursor(Qt::PointingHandCursor);
  SetHot(false);
}

QUrl ContactLink::url() const { return QUrl("mailto:" + address_ + "?subject=KAVRILON"); }

void ContactLink::SetHot(bool hot) {
  hot_ = hot;
  setStyleSheet(hot ? "color: red;" : "color: yellow;");
}

void ContactLink::enterEvent(QEnterEvent*) { SetHot(true); }
void ContactLink::leaveEvent(QEvent*) { SetHot(false); }

void ContactLink::mouseReleaseEvent(QMouseEvent* e) {
  // The release arrives here even when the pointer has left the label with the button down, so the
  // position test lets a user drag off to drop the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openUrl(url());
}

HelpPanel::HelpPanel(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Help");
  resize(kFirstSize);
  setAttribute(Qt::WA_StyledBackground, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 22, 28, 22);
  layout->setSpacing(6);

  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon(48));
  head->addWidget(icon);
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel("KAVRILON  V.2.0", this);
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  title->setFont(big);
  titles->addWidget(title);
  titles->addWidget(new QLabel("Videoton TV Computer emulator", this));
  head->addLayout(titles, 1);
  auto* picture = new QLabel(this);
  picture->setPixmap(MachinePicture());
  head->addWidget(picture);
  layout->addLayout(head);

  auto* credits = new QLabel(tr("Emulation of the Z80, the video, sound, keyboard, tape, floppy and serial hardware\n"
                                 "by the KAVRILON2 developers. Contact:"),
                              this);
  layout->addWidget(credits);
  link_ = new ContactLink(ContactAddress(), this);
  layout->addWidget(link_);

  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setPlainText(HelpText({}));
  QFont mono("Monospace");
  mono.setStyleHint(QFont::TypeWriter);
  // The largest size FitText will use, one point below the view's initial font. It is kept apart
  // from the current font so that the text can grow back when the window widens.
  textPoints_ = text_->font().pointSizeF() - 1;
  mono.setPointSizeF(textPoints_);
  text_->setFont(mono);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);  // the text is laid out in columns
  text_->viewport()->installEventFilter(this);
  layout->addWidget(text_, 1);

  ok_ = new QPushButton("OK", this);
  connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
  layout->addWidget(ok_, 0, Qt::AlignHCenter);

  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  // link_ is left out, as its colour comes from the style sheet that SetHot sets.
  for (QLabel* l : {title, credits}) l->setPalette(pal);
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == text_->viewport() && e->type() == QEvent::Resize) FitText();
  return false;
}

void HelpPanel::FitText() {
  const QStringList lines = text_->toPlainText().split('\n');
  // The document's margins and the cursor take a few pixels of the box.
  const qreal room = text_->viewport()->width() - 2 * text_->document()->documentMargin() - 4;
  QFont font = text_->font();
  qreal points = textPoints_;
  // Tries half-point steps downwards. If the widest line measures 560 at 9 points and the room is
  // 500, 8.5 gives about 529 and 8 about 498, so it stops at 8. Once the limit is reached, that
  // size is taken without being measured.
  for (; points > kSmallestPoints; points -= 0.5) {
    font.setPointSizeF(points);
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= room) break;
  }
  // Setting a font lays the text out again and can resize the viewport, which leads back here;
  // skipping an unchanged size ends that round.
  if (points != text_->font().pointSizeF()) {
    font.setPointSizeF(points);
    text_->setFont(font);
  }
}

QString HelpPanel::HelpText(const QString& listing) {
  // The program's own keys first, from their table: they are the ones a newcomer looks for.
  QString text = tr("KEYS OF THE PROGRAM (none is a key of the machine)") + "\n\n" + ShortcutList() + "\n\n" +
                 HelpDocumentation();
  if (!listing.isEmpty()) text += "\n" + tr("THE ACTIVE KEY MAP") + "\n\n" + listing;
  return text;
}

void HelpPanel::SetKeyMapListing(const QString& listing) {
  text_->setPlainText(HelpText(listing));
  // New text alone need not resize the viewport, so the fit is asked for here.
  FitText();
}

void HelpPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Covers the whole widget first, so the grey shows in the 8-pixel rim and outside the rounded
  // corners.
  p.fillRect(rect(), QColor(64, 64, 64));
  p.setPen(QPen(QColor(200, 200, 200), 2));
  p.setBrush(QColor(24, 48, 96));
  p.drawRoundedRect(QRectF(rect()).adjusted(8, 8, -8, -8), 18, 18);
}
