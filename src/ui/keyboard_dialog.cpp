/*
 * Edits a private copy of the key map, edited_, and hands it to Input only on "Save and use".
 * Bind, Unbind and Load change the copy, tick the user preset and redraw the table while the
 * machine goes on with the old map; the two fixed presets are applied at once and replace the
 * copy. Table row i is MachineKeys()[i], so the selected row doubles as the index of the machine
 * key. A capture runs from the button through event to Bind and takes one key press.
 */
#include "ui/keyboard_dialog.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "keyboard/machine_keys.h"
#include "ui/input.h"
#include "ui/key_translation.h"
#include "ui/shortcuts.h"

namespace {

QString DefaultMapFile() {
  // Only builds the path; no folder or file is created here.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("keys.map");
}

}  // namespace

KeyboardDialog::KeyboardDialog(Input& input, QWidget* parent) : QWidget(parent), input_(input), edited_(input.map()) {
  setWindowTitle(tr("Keyboard"));
  isProgramShortcut = IsProgramShortcut;
  auto* layout = new QVBoxLayout(this);

  presets_ = new QButtonGroup(this);
  auto* presetRow = new QHBoxLayout;
  for (Input::Preset p : {Input::Preset::Hungarian, Input::Preset::Us, Input::Preset::User}) {
    auto* b = new QRadioButton(PresetCaption(p), this);
    presets_->addButton(b, static_cast<int>(p));
    presetRow->addWidget(b);
  }
  presets_->button(static_cast<int>(input.preset()))->setChecked(true);
  // idClicked comes from user clicks, not from setChecked, so ticking a preset in code does not
  // run ChoosePreset.
  connect(presets_, &QButtonGroup::idClicked, this, &KeyboardDialog::ChoosePreset);
  layout->addLayout(presetRow);

  table_ = new QTableWidget(0, 3, this);
  table_->setHorizontalHeaderLabels({tr("Machine key"), tr("Row, bit"), tr("PC keys")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setMinimumHeight(320);
  layout->addWidget(table_);

  auto* edit = new QHBoxLayout;
  capture_ = new QPushButton(tr("Press a key"), this);
  unbind_ = new QPushButton(tr("Unbind"), this);
  edit->addWidget(capture_);
  edit->addWidget(unbind_);
  edit->addStretch();
  layout->addLayout(edit);
  connect(capture_, &QPushButton::clicked, this, [this] {
    if (SelectedKey() < 0) {
      notice_->setText(tr("Choose a machine key in the list first."));
      return;
    }
    capturing_ = true;
    notice_->setText(tr("Press the PC key for %1...").arg(table_->item(table_->currentRow(), 0)->text()));
    // Moves the focus off the button, which would otherwise take Space as a click on itself
    // instead of letting it be bound.
    setFocus();
  });
  connect(unbind_, &QPushButton::clicked, this, &KeyboardDialog::Unbind);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(tr("Map file:"), this));
  file_ = new QLineEdit(input.userMapFile().isEmpty() ? DefaultMapFile() : input.userMapFile(), this);
  fileRow->addWidget(file_, 1);
  load_ = new QPushButton(tr("Load"), this);
  use_ = new QPushButton(tr("Save and use"), this);
  fileRow->addWidget(load_);
  fileRow->addWidget(use_);
  layout->addLayout(fileRow);
  connect(load_, &QPushButton::clicked, this, &KeyboardDialog::Load);
  connect(use_, &QPushButton::clicked, this, &KeyboardDialog::Use);

  notice_ = new QLabel(this);
  notice_->setWordWrap(true);
  layout->addWidget(notice_);
  Fill();
}

void KeyboardDialog::Fill() {
  const auto keys = MachineKeys();
  table_->setRowCount(static_cast<int>(keys.size()));
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    const MachineKey& k = keys[i];
    QStringList pc;
    for (const KeyBinding& b : edited_.Bindings())
      if (b.row == k.row && b.bit == k.bit) pc << QString::fromStdString(KeyName(b.code));
    table_->setItem(i, 0, new QTableWidgetItem(*k.legend ? QString::fromUtf8(k.legend) : QString("SPACE")));
    table_->setItem(i, 1, new QTableWidgetItem(QString("%1, %2").arg(k.row).arg(k.bit)));
    table_->setItem(i, 2, new QTableWidgetItem(pc.join(' ')));
  }
}

int KeyboardDialog::SelectedKey() const { return table_->currentRow(); }

void KeyboardDialog::ChoosePreset(int id) {
  const auto preset = static_cast<Input::Preset>(id);
  if (preset == Input::Preset::User) {
    notice_->setText(tr("Edit the map, then \"%1\".").arg(use_->text()));
    return;
  }
  // The result is ignored because only the User preset writes a file and can fail. The copy is
  // then replaced, including any changes not yet saved.
  input_.SetMap(preset);
  edited_ = input_.map();
  notice_->setText(tr("Using %1.").arg(presets_->button(id)->text()));
  Fill();
}

// Done here rather than in keyPressEvent because QWidget::event uses Tab to move the focus.
// Accepting ShortcutOverride makes Qt deliver the key as a normal KeyPress instead of firing a
// shortcut; binding waits for that KeyPress, so a key is bound once.
bool KeyboardDialog::event(QEvent* e) {
  // While waiting for a key, every key is the key asked for: Tab, Escape and
  // the program's shortcuts too.
  if (capturing_ && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
    if (e->type() == QEvent::KeyPress) Bind(static_cast<QKeyEvent*>(e));
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

void KeyboardDialog::Bind(QKeyEvent* e) {
  // Cleared first, so a key without a code ends the capture too and the button must be pressed
  // again.
  capturing_ = false;
  const int code = VirtualKeyCode(e->nativeScanCode(), e->key(), e->modifiers() & Qt::KeypadModifier);
  const int row = SelectedKey();
  if (!code || row < 0) {
    notice_->setText(tr("That key has no code the machine can use."));
    return;
  }
  const MachineKey& k = MachineKeys()[row];
  edited_.Bind(code, k.row, k.bit);
  QString text = tr("%1 now presses %2.").arg(QString::fromStdString(KeyName(code)), table_->item(row, 0)->text());
  // The shortcut is tested with its modifiers, though the binding holds the key code alone. The
  // warning does not undo the binding.
  if (isProgramShortcut && isProgramShortcut(QKeySequence(e->keyCombination())))
    text += " " + tr("Warning: %1 is a shortcut of the program and will not reach the machine.")
                      .arg(QKeySequence(e->keyCombination()).toString());
  notice_->setText(text + " " + tr("\"%1\" makes it the map.").arg(use_->text()));
  // The user preset shows as chosen, yet Input still holds the old map until Use runs.
  presets_->button(static_cast<int>(Input::Preset::User))->setChecked(true);
  Fill();
  table_->selectRow(row);
}

// Takes the PC keys off the selected machine key, in the copy only; with no row selected it does
// nothing.
void KeyboardDialog::Unbind() {
  const int row = SelectedKey();
  if (row < 0) return;
  const MachineKey& k = MachineKeys()[row];
  for (const KeyBinding& b : edited_.Bindings())
    if (b.row == k.row && b.bit == k.bit) edited_.Unbind(b.code);
  presets_->button(static_cast<int>(Input::Preset::User))->setChecked(true);
  Fill();
  table_->selectRow(row);
}

void KeyboardDialog::Load() {
  QString error;
  const std::optional<KeyMap> map = Input::ReadMapFile(file_->text(), error);
  // A failed read leaves the copy, the table and the chosen preset as they were.
  if (!map) {
    notice_->setText(error);
    return;
  }
  edited_ = *map;
  presets_->button(static_cast<int>(Input::Preset::User))->setChecked(true);
  notice_->setText(tr("Loaded %1.").arg(file_->text()) + " " + tr("\"%1\" makes it the map.").arg(use_->text()));
  Fill();
}

void KeyboardDialog::Use() {
  const QString error = input_.SetMap(Input::Preset::User, edited_, file_->text());
  // On failure Input has changed nothing, so the old map stays active and the copy can be saved
  // again under another path.
  if (!error.isEmpty()) {
    notice_->setText(error);
    return;
  }
  presets_->button(static_cast<int>(Input::Preset::User))->setChecked(true);
  notice_->setText(tr("Using %1.").arg(file_->text()));
}
