/*
 * Shows and edits the joystick's source and the pad mapping held by Input; the dialog keeps no
 * mapping of its own. Clearing a line or adding a control copies the current mapping, changes the
 * copy and hands it back through SetPadMapping, which also saves it, and Fill then redraws the
 * table. A timer runs Tick, which refreshes the list of pads and, while capturing_ names a line,
 * waits for a held control to add to it.
 */
#include "ui/joystick_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "keyboard/joystick.h"
#include "ui/input.h"

namespace {
constexpr int kTickMs = 50;
// The lines as the dialog shows them, in the order of kJoyLineInfo.
constexpr const char* kLineNames[kJoyLines] = {QT_TRANSLATE_NOOP("JoystickDialog", "up"),
                                               QT_TRANSLATE_NOOP("JoystickDialog", "down"),
                                               QT_TRANSLATE_NOOP("JoystickDialog", "left"),
                                               QT_TRANSLATE_NOOP("JoystickDialog", "right"),
                                               QT_TRANSLATE_NOOP("JoystickDialog", "fire")};
QString LineName(int line) { return JoystickDialog::tr(kLineNames[line]); }
}

JoystickDialog::JoystickDialog(Input& input, QWidget* parent) : QWidget(parent), input_(input) {
  setWindowTitle(tr("Joystick"));
  auto* layout = new QVBoxLayout(this);
  sources_ = new QButtonGroup(this);
  const struct {
    Input::Source source;
    const char* caption;
  } sources[] = {{Input::Source::FirstPad, QT_TR_NOOP("First gamepad")},
                 {Input::Source::SecondPad, QT_TR_NOOP("Second gamepad")},
                 {Input::Source::Keyboard, QT_TR_NOOP("Keyboard only (cursor keys, F1 fire)")}};
  for (const auto& s : sources) {
    auto* b = new QRadioButton(tr(s.caption), this);
    // The button's id is the enum value, so idClicked can cast it straight back to a Source. That
    // signal comes from user clicks, not from setChecked, so opening the dialog does not choose
    // the source again.
    sources_->addButton(b, static_cast<int>(s.source));
    layout->addWidget(b);
  }
  sources_->button(static_cast<int>(input.source()))->setChecked(true);
  connect(sources_, &QButtonGroup::idClicked, this,
          [this](int id) { input_.SetSource(static_cast<Input::Source>(id)); });

  keysWithPad_ = new QCheckBox(tr("Cursor keys and F1 move the joystick also while a gamepad drives it"), this);
  // Set before the connection below, because toggled also fires for changes made in code and would
  // save the settings on opening.
  keysWithPad_->setChecked(input.cursorKeysWithPad());
  connect(keysWithPad_, &QCheckBox::toggled, this, [this](bool on) { input_.SetCursorKeysWithPad(on); });
  layout->addWidget(keysWithPad_);

  pads_ = new QLabel(this);
  layout->addWidget(pads_);

  table_ = new QTableWidget(kJoyLines, 2, this);
  table_->setHorizontalHeaderLabels({tr("Line"), tr("Gamepad controls")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(table_);

  auto* buttons = new QHBoxLayout;
  capture_ = new QPushButton(tr("Press a button"), this);
  auto* clear = new QPushButton(tr("Clear"), this);
  auto* defaults = new QPushButton(tr("Default"), this);
  for (QPushButton* b : {capture_, clear, defaults}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  notice_ = new QLabel(this);
  layout->addWidget(notice_);

  connect(capture_, &QPushButton::clicked, this, [this] {
    // currentRow is -1 when no line is chosen, which is also the idle value, so Tick then captures
    // nothing. Another click while waiting moves the capture to the row now selected.
    capturing_ = table_->currentRow();
    notice_->setText(capturing_ < 0 ? tr("Choose a line first.") : tr("Press a button or move a stick on the pad..."));
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    const int row = table_->currentRow();
    if (row < 0) return;
    PadMapping m = input_.pads().mapping();
    m.lines[row] = 0;
    input_.SetPadMapping(m);
    Fill();
  });
  connect(defaults, &QPushButton::clicked, this, [this] {
    input_.SetPadMapping(PadMapping::Default());
    Fill();
  });

  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &JoystickDialog::Tick);
  timer_->start();
  Fill();
  Tick();
}

void JoystickDialog::Fill() {
  const PadMapping& m = input_.pads().mapping();
  for (int i = 0; i < kJoyLines; ++i) {
    QStringList controls;
    // Bit c of a line's mask stands for control c: a mask of 5 (bits 0 and 2) lists controls 0 and
    // 2, and 0 leaves the cell empty.
    for (int c = 0; c < kPadControls; ++c)
      if (m.lines[i] & (1u << c)) controls << PadControlName(static_cast<PadControl>(c));
    table_->setItem(i, 0, new QTableWidgetItem(LineName(i)));
    table_->setItem(i, 1, new QTableWidgetItem(controls.join(' ')));
  }
}

void JoystickDialog::Tick() {
  QStringList names;
  for (const std::string& n : input_.pads().Names()) names << QString::fromStdString(n);
  const QString error = QString::fromStdString(input_.pads().error());
  pads_->setText(!error.isEmpty()      ? error
                 : names.isEmpty()     ? tr("No gamepad connected.")
                                       : tr("Connected: %1").arg(names.join(", ")));
  if (capturing_ < 0) return;
  const std::optional<PadControl> held = input_.pads().HeldControl();
  if (!held) return;
  PadMapping m = input_.pads().mapping();
  // The control joins those already on the line: mask 1 with control 3 held becomes 1 | 8 = 9.
  // Other lines are left alone, so one control may press several lines.
  m.lines[capturing_] |= 1u << static_cast<int>(*held);
  input_.SetPadMapping(m);
  notice_->setText(tr("%1 now moves %2.").arg(PadControlName(*held), LineName(capturing_)));
  // Reset only after LineName has used it, since -1 is no valid index. This ends the capture, so a
  // control still held is not taken again on the next tick.
  capturing_ = -1;
  Fill();
}
