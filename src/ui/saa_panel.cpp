/*
 * Mirrors the sound card's registers in scroll bars and check boxes and can record the blocks
 * delivered to the player. Build creates the controls once and starts a timer; on a tick
 * WriteRegisters copies them to the chip if manual_ is ticked, and sets wrote_. Unticking manual_
 * leads to Silence, which acts only when wrote_ is set. Recording is separate: a non-null
 * recording_ is its whole state, ToggleRecord flips it and RecordBlock appends to it.
 */
#include "ui/saa_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/host.h"
#include "core/machine.h"
#include "platform/files.h"
#include "session/user_files.h"
#include "sound/saa.h"
#include "ui/supplied_files.h"

namespace {
constexpr int kWriteMs = 200;
constexpr char kTemplate[] = "techno.wav", kRecording[] = "record.wav";
constexpr int kHeaderBytes = 44;
}  // namespace

SaaPanel::SaaPanel(Machine& m, QWidget* parent) : QWidget(parent), m_(m) {
  setWindowTitle("SAA1099P");
  setObjectName("SAA1099P");
  Build();
  // Needs the layout that Build installs; the window then follows its size hint and cannot be
  // resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

SaaPanel::~SaaPanel() = default;

QScrollBar* SaaPanel::Bar(QWidget* parent, const QString& name, int max) {
  auto* b = new QScrollBar(Qt::Horizontal, parent);
  b->setObjectName(name);
  b->setRange(0, max);
  b->setMinimumWidth(80);
  return b;
}

QCheckBox* SaaPanel::Check(QWidget* parent, const QString& caption, const QString& name) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

void SaaPanel::Build() {
  auto* top = new QVBoxLayout(this);
  manual_ = Check(this, "Manual setup", "manual");
  top->addWidget(manual_);
  frame_ = new QGroupBox(this);
  frame_->setEnabled(false);
  top->addWidget(frame_);
  auto* grid = new QGridLayout(frame_);

  // Each pass fills one Channel through the addresses in rows. The table's maxima bound what
  // WriteRegisters packs: 15 fits a nibble, 255 a byte. Object names join caption and index, such
  // as Octave3.
  for (int c = 0; c < 6; ++c) {
    auto* regs = new QGroupBox(QString("FREQ %1 Registers").arg(c), frame_);
    auto* g = new QGridLayout(regs);
    Channel& ch = channels_[c];
    const struct {
      const char* caption;
      QScrollBar** bar;
      int max;
    } rows[] = {{"L", &ch.left, 15}, {"R", &ch.right, 15}, {"Octave", &ch.octave, 7}, {"Freq", &ch.freq, 255}};
    int row = 0;
    for (const auto& r : rows) {
      g->addWidget(new QLabel(r.caption, regs), row, 0);
      *r.bar = Bar(regs, QString("%1%2").arg(r.caption).arg(c), r.max);
      g->addWidget(*r.bar, row++, 1);
    }
    auto* mixer = new QGroupBox(QString("Mixer %1").arg(c), frame_);
    auto* mv = new QVBoxLayout(mixer);
    mv->addWidget(ch.freqEnable = Check(mixer, "Enable Freq", QString("EnableFreq%1").arg(c)));
    mv->addWidget(ch.noiseEnable = Check(mixer, "Enable Noise", QString("EnableNoise%1").arg(c)));
    grid->addWidget(regs, 0, c);
    grid->addWidget(mixer, 1, c);
  }
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(QString("Noise %1").arg(g), frame_);
    auto* l = new QVBoxLayout(box);
    l->addWidget(noise_[g] = Bar(box, QString("Noise%1").arg(g), 3));
    grid->addWidget(box, 2, g);
  }
  for (int e = 0; e < 2; ++e) {
    auto* box = new QGroupBox(QString("Envelope %1").arg(e), frame_);
    auto* l = new QGridLayout(box);
    Envelope& env = envelopes_[e];
    l->addWidget(env.enable = Check(box, "Enable envelope", QString("EnableEnvelope%1").arg(e)), 0, 0);
    l->addWidget(env.external = Check(box, "External clock", QString("ExternalClock%1").arg(e)), 1, 0);
    l->addWidget(env.threeBit = Check(box, "3 Bit", QString("ThreeBit%1").arg(e)), 0, 1);
    l->addWidget(env.inverse = Check(box, "Inverse R", QString("InverseR%1").arg(e)), 1, 1);
    l->addWidget(new QLabel("Type:", box), 2, 0);
    l->addWidget(env.type = Bar(box, QString("Type%1").arg(e), 7), 2, 1);
    grid->addWidget(box, 2, 2 + 2 * e, 1, 2);
  }
  allOut_ = Check(frame_, "All out enable", "AllOut");
  reset_ = Check(frame_, "Reset", "Reset");
  record_ = new QPushButton("Record", frame_);
  record_->setObjectName("Record");
  grid->addWidget(allOut_, 3, 0);
  grid->addWidget(reset_, 3, 1);
  grid->addWidget(record_, 3, 5);

  timer_ = new QTimer(frame_);
  timer_->setInterval(kWriteMs);
  connect(timer_, &QTimer::timeout, this, &SaaPanel::WriteRegisters);
  // Keeps ticking while the panel exists; the tick itself checks manual_.
  timer_->start();
  connect(record_, &QPushButton::clicked, this, &SaaPanel::ToggleRecord);
  // The signal fires only on a change, so the Reset below, with the box still unticked, does not
  // reach Silence.
  connect(manual_, &QCheckBox::toggled, this, [this](bool on) {
    frame_->setEnabled(on);
    frame_->setAutoFillBackground(on);
    QPalette p = frame_->palette();
    p.setColor(QPalette::Window, on ? QColor(0xC0C0C0) : palette().color(QPalette::Button));
    frame_->setPalette(p);
    if (!on) Silence();
  });
  Reset();
}

// The controls' initial state: silence, envelope 1's type at 7, all out on, Record white.
void SaaPanel::Reset() {
  for (Channel& c : channels_) {
    for (QScrollBar* b : {c.left, c.right, c.octave, c.freq}) b->setValue(0);
    c.freqEnable->setChecked(false);
    c.noiseEnable->setChecked(false);
  }
  for (QScrollBar* b : noise_) b->setValue(0);
  for (int e = 0; e < 2; ++e) {
    Envelope& env = envelopes_[e];
    for (QCheckBox* c : {env.enable, env.external, env.threeBit, env.inverse}) c->setChecked(false);
    env.type->setValue(e == 1 ? 7 : 0);
  }
  allOut_->setChecked(true);
  reset_->setChecked(false);
  // Comes after the controls are set back; if the box was ticked, the toggled handler calls
  // Silence, so the chip is quieted too.
  manual_->setChecked(false);
  if (recording()) ToggleRecord();
  record_->setStyleSheet("background-color: white");
}

void SaaPanel::WriteRegisters() {
  // Left to this side of the panel: without "Manual setup" the program's own registers stand.
  if (!manual_->isChecked()) return;
  wrote_ = true;
  // The register number goes to port 0xFF before the value goes to 0xFE, since the second write
  // lands in the register the first one selected.
  auto put = [this](int reg, int value) {
    SaaWrite(m_, 0xFF, static_cast<uint8_t>(reg));
    SaaWrite(m_, 0xFE, static_cast<uint8_t>(value));
  };
  for (int c = 0; c < 6; ++c) put(0x08 + c, channels_[c].freq->value());
  // Two channels share a byte, the even one in the low nibble: octaves 3 and 5 for channels 0 and
  // 1 give 0x53 in register 0x10.
  for (int p = 0; p < 3; ++p) put(0x10 + p, channels_[2 * p].octave->value() | channels_[2 * p + 1].octave->value() << 4);
  // Left takes the low nibble and right the high one: 15 and 2 give 47, or 0x2F.
  for (int c = 0; c < 6; ++c) put(c, channels_[c].left->value() + 16 * channels_[c].right->value());
  int freqBits = 0, noiseBits = 0;
  for (int c = 0; c < 6; ++c) {
    // Bit c stands for channel c, so channels 0 and 3 alone give 9.
    freqBits |= channels_[c].freqEnable->isChecked() << c;
    noiseBits |= channels_[c].noiseEnable->isChecked() << c;
  }
  put(0x14, freqBits);
  put(0x15, noiseBits);
  put(0x16, noise_[0]->value() + 16 * noise_[1]->value());
  for (int e = 0; e < 2; ++e) {
    const Envelope& env = envelopes_[e];
    // The type sits in bits 1 to 3, leaving bit 0 for inverse: type 7 with only enable ticked
    // gives 14 + 128 = 0x8E.
    put(0x18 + e, env.type->value() * 2 + (env.enable->isChecked() ? 0x80 : 0) + (env.inverse->isChecked() ? 1 : 0) +
                      (env.threeBit->isChecked() ? 16 : 0) + (env.external->isChecked() ? 32 : 0));
  }
  put(0x1C, (allOut_->isChecked() ? 1 : 0) + (reset_->isChecked() ? 2 : 0));
}

void SaaPanel::ReleaseCard() {
  manual_->setChecked(false);
  // Does nothing if unticking has already silenced the chip, as wrote_ is then false.
  Silence();
}

void SaaPanel::Silence() {
  // Read and cleared in one step, so a second call returns here until WriteRegisters sets the flag
  // again.
  if (!std::exchange(wrote_, false)) return;  // the program's own sound is not the panel's to stop
  for (int reg : {0, 1, 2, 3, 4, 5, 0x14, 0x15, 0x18, 0x19}) SaaWriteRegister(m_, reg, 0);
}

bool SaaPanel::recording() const { return recording_ != nullptr; }

void SaaPanel::ToggleRecord() {
  if (recording()) {
    recording_.reset();
    record_->setStyleSheet("background-color: white");
    return;
  }
  // The template's header stands in front of the blocks as it is; a
  // missing template leaves 44 zero bytes there. The build puts it beside
  // the program, which is seldom the folder the machine runs in.
  std::vector<uint8_t> header;
  ReadSuppliedFile(m_, kTemplate, SuppliedFolderNames(appDir_), header, kHeaderBytes, Oversize::Cut);
  // Makes the header exactly 44 bytes whatever was read: a 10-byte template gets 34 zeros.
  header.resize(kHeaderBytes, 0);
  const std::string path = MachinePath(m_, kRecording);
  auto file = std::make_unique<AppendFile>();
  if (const std::string e = StartRecordingFile(path, header, *file); !e.empty()) {
    CannotWrite(e);
    return;
  }
  // Taken over only once the file has started, so a failure above leaves recording() false.
  recording_ = std::move(file);
  record_->setStyleSheet("background-color: red");
}

void SaaPanel::RecordBlock(const std::array<uint8_t, kSaaBlockBytes>& block) {
  if (!recording_) return;
  if (const std::string e = recording_->Write(block.data(), block.size()); !e.empty()) {
    // Ends the recording before the message, so a block that arrives meanwhile is dropped rather
    // than written to the failed file.
    ToggleRecord();
    CannotWrite(e);
  }
}

// The button stays (or turns) white: there is no recording.
void SaaPanel::CannotWrite(const std::string& reason) {
  m_.host->Message(tr("cannot write %1: %2").arg(kRecording, QString::fromStdString(reason)).toStdString(), "",
                   Icon::Warning);
}

void SaaPanel::closeEvent(QCloseEvent* e) {
  // Closing also stops a recording and, if the panel has written the chip, silences it.
  Reset();
  e->accept();
}
