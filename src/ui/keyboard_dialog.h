#pragma once
// Options / "Keyboard...": which PC key presses which machine key. A preset
// (the Hungarian positions, the US positions) or the user's own map, kept
// in a small text file. "Press a key" binds the next PC key pressed here to
// the machine key chosen in the list, and warns when that key is one of the
// program's own shortcuts, which would then never reach the machine.

#include <QWidget>
#include <functional>

#include "keyboard/key_map.h"

class Input;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class KeyboardDialog : public QWidget {
  Q_OBJECT
 public:
  explicit KeyboardDialog(Input& input, QWidget* parent = nullptr);

  // Whether a key is taken by the program itself (its menus' shortcuts).
  std::function<bool(const QKeySequence&)> isProgramShortcut;

  QButtonGroup* presets() const { return presets_; }
  QTableWidget* table() const { return table_; }
  QLineEdit* fileBox() const { return file_; }
  QLabel* notice() const { return notice_; }
  QPushButton* captureButton() const { return capture_; }
  QPushButton* useButton() const { return use_; }
  QPushButton* loadButton() const { return load_; }
  QPushButton* unbindButton() const { return unbind_; }
  const KeyMap& edited() const { return edited_; }
  bool capturing() const { return capturing_; }

 protected:
  bool event(QEvent* e) override;

 private:
  void Fill();
  void ChoosePreset(int id);
  void Bind(QKeyEvent* e);
  void Unbind();
  void Load();
  void Use();
  int SelectedKey() const;  // the index into MachineKeys() of the chosen row, -1: none

  Input& input_;
  KeyMap edited_;
  QButtonGroup* presets_;
  QTableWidget* table_;
  QLineEdit* file_;
  QLabel* notice_;
  QPushButton* capture_;
  QPushButton* unbind_;
  QPushButton* load_;
  QPushButton* use_;
  bool capturing_ = false;
};
