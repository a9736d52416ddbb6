#pragma once
// The help panel, a tool window docked in the main window like the others:
// the program's name and version, the author's contact link, a picture and
// the documentation. Its OK button, Escape and the Help command close it.

#include <QLabel>
#include <QUrl>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// The contact address: a setting of the program ("help/contactAddress"),
// with the project's own address as default.
QString ContactAddress();

// The address as a link: yellow, red while the mouse is over it.
class ContactLink : public QLabel {
  Q_OBJECT
 public:
  explicit ContactLink(const QString& address, QWidget* parent = nullptr);
  std::function<void(const QUrl&)> openUrl;  // QDesktopServices::openUrl by default
  QUrl url() const;
  bool hot() const { return hot_; }

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void SetHot(bool hot);
  QString address_;
  bool hot_ = false;
};

class HelpPanel : public QWidget {
  Q_OBJECT
 public:
  explicit HelpPanel(QWidget* parent = nullptr);
  ContactLink* link() const { return link_; }
  QPushButton* okButton() const { return ok_; }
  QPlainTextEdit* text() const { return text_; }
  // The program's keys (from the shortcut table), the documentation, then the active key map's listing.
  void SetKeyMapListing(const QString& listing);
  static QString HelpText(const QString& listing);

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The text is laid out in columns, so it is never wrapped: the font
  // shrinks (down to a readable floor) until the widest line fits the box.
  void FitText();

  ContactLink* link_;
  QPushButton* ok_;
  QPlainTextEdit* text_;
  qreal textPoints_;  // the size the font is fitted down from
};

// The program's icon, drawn rather than shipped: a small TV with a keyboard.
QPixmap ProgramIcon(int size);
