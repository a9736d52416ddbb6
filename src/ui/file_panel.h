#pragma once
// The main window's file panel "Frame1": one frame for the five File menu
// commands. Its mode is its caption ("Open" or "Save") and its pattern
// ("*.cas", "*.tvs", "*.crt", "*.kvstate") picks the loader or saver; the button does
// the work, a click on the frame itself or Cancel cancels. Files are those of
// the machine's folder, or any file that Browse… picks through the
// desktop's file dialog; disk reads and writes go through the media file
// layer. Each load or save ends with a one-line notice.

#include <QGroupBox>
#include <functional>

struct Machine;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class FilePanel : public QGroupBox {
  Q_OBJECT
 public:
  // The File menu commands that open the panel.
  enum class Command { LoadCas, SaveCas, LoadSnap, SaveSnap, LoadCrt, LoadState, SaveState };

  explicit FilePanel(Machine& m, QWidget* parent = nullptr);

  // Prepares the panel for the command and shows it.
  void Open(Command command);
  // A single click: the entry's name without its extension into the name box.
  void Pick(QListWidgetItem* item);
  // The button: load or save by mode and pattern, then hide.
  void Perform();
  // Browse…: the desktop's file dialog picks a file anywhere, which is then
  // loaded or saved like a listed one.
  void Browse();

  // The file dialog (QFileDialog by default): caption, folder, filter, save; the chosen path or empty.
  std::function<QString(const QString&, const QString&, const QString&, bool)> chooseFile;
  // Told the full path of every file that was loaded or saved.
  std::function<void(const QString&)> opened;
  // Where the one-line result goes (the status bar).
  std::function<void(const QString&)> notice;

  // Called when the panel has done its work or was cancelled: the window
  // gives the keyboard focus back to the screen.
  std::function<void()> done;
  // Called after a cassette went into RAM.
  std::function<void()> casLoaded;

  QListWidget* files() const { return file1_; }
  QLineEdit* nameBox() const { return text3_; }
  QLineEdit* patternBox() const { return text5_; }
  QGroupBox* location() const { return frame4_; }
  QLineEdit* startBox() const { return text6_; }
  QLineEdit* endBox() const { return text7_; }
  QLineEdit* infoBox() const { return text8_; }
  QPushButton* button() const { return command2_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* browseButton() const { return browse_; }
  QString caption() const;

 protected:
  // A press on the frame itself (not on a control) cancels.
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void Refresh();
  void Finish();
  // Loads or saves `name` (a bare name in the machine's folder, or a full path).
  void Apply(const std::string& name);
  // The notice and the recent-files entry of a load or save that was done.
  void Told(const std::string& name);
  // The name with the pattern's extension, unless it already ends in it.
  std::string WithExtension(const QString& name) const;

  Machine& m_;
  QListWidget* file1_;
  QLineEdit* text3_;
  QLineEdit* text5_;
  QGroupBox* frame4_;
  QLineEdit* text6_;
  QLineEdit* text7_;
  QLineEdit* text8_;
  QPushButton* command2_;
  QPushButton* cancel_;
  QPushButton* browse_;
  class QLabel* caption_;
  Command command_ = Command::LoadCas;
};
