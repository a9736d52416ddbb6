#pragma once
// The main window's file panel "Frame1": one frame for the five File menu
// commands. Its mode is its caption ("Open" or "Save") and its pattern
// ("*.cas", "*.tvs", "*.crt") picks the loader or saver; the button does
// the work, a click on the frame itself cancels. Files are those of the
// machine's folder; disk reads and writes go through the media file layer.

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
  enum class Command { LoadCas, SaveCas, LoadSnap, SaveSnap, LoadCrt };

  explicit FilePanel(Machine& m, QWidget* parent = nullptr);

  // Prepares the panel for the command and shows it.
  void Open(Command command);
  // A single click: the entry's name without its extension into the name box.
  void Pick(QListWidgetItem* item);
  // The button: load or save by mode and pattern, then hide.
  void Perform();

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

 protected:
  // A press on the frame itself (not on a control) cancels.
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void Refresh();
  void Finish();

  Machine& m_;
  QListWidget* file1_;
  QLineEdit* text3_;
  QLineEdit* text5_;
  QGroupBox* frame4_;
  QLineEdit* text6_;
  QLineEdit* text7_;
  QLineEdit* text8_;
  QPushButton* command2_;
};
