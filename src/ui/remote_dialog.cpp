/*
 * Lets the user pick a protocol and an address and passes them to a RemoteControl that the dialog
 * refers to but does not own. Both buttons act on the control and then call Show, which sets the
 * label and the Stop button from the control's state, so the dialog keeps no serving flag of its
 * own.
 */
#include "ui/remote_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/remote_control.h"

namespace {
// The ports the clients try first: GDB's habit, and DeZog's socket remote.
constexpr char kGdbPort[] = "1234";
constexpr char kDzrpPort[] = "11000";
}  // namespace

RemoteDialog::RemoteDialog(RemoteControl& control, QWidget* parent) : QDialog(parent), control_(control) {
  setWindowTitle(tr("Remote debugging"));
  protocol_ = new QComboBox;
  protocol_->addItem("GDB", static_cast<int>(RemoteProtocol::Gdb));
  protocol_->addItem(tr("DZRP (DeZog)"), static_cast<int>(RemoteProtocol::Dzrp));
  address_ = new QLineEdit(kGdbPort);
  address_->setToolTip(tr("[HOST:]PORT; 127.0.0.1 unless a HOST is given"));
  // Connected after the items are added, so filling the box does not fire it; a later change
  // replaces whatever address was typed. Index 0 must stay GDB.
  connect(protocol_, &QComboBox::currentIndexChanged, this,
          [this](int i) { address_->setText(i == 0 ? kGdbPort : kDzrpPort); });
  start_ = new QPushButton(tr("Start"));
  stop_ = new QPushButton(tr("Stop"));
  state_ = new QLabel;
  state_->setWordWrap(true);
  connect(start_, &QPushButton::clicked, this, &RemoteDialog::Start);
  connect(stop_, &QPushButton::clicked, this, [this] {
    control_.Stop();
    Show();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addWidget(stop_);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Protocol"), protocol_);
  form->addRow(tr("Address"), address_);
  form->addRow(buttons);
  form->addRow(state_);
  Show();
}

void RemoteDialog::Start() {
  const auto protocol = static_cast<RemoteProtocol>(protocol_->currentData().toInt());
  const QString error = control_.Start(protocol, address_->text().trimmed());
  Show();
  // Show has just written the state, so the error must come after it to stay visible.
  if (!error.isEmpty()) state_->setText(error);
}

void RemoteDialog::Show() {
  state_->setText(control_.active() ? control_.statusText() : tr("Not serving"));
  stop_->setEnabled(control_.active());
}
