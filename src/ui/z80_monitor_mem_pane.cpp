/*
 * Edits memory in place, holding an edit address and, between two keystrokes, the first digit of a
 * byte. Clicks, arrow keys and the step after a write go through SetCursor, which drops a pending
 * digit and asks for a scroll when the address is off the rows. ShowCell then turns the address
 * into a highlighted cell. A written byte shows its new value once Show builds the rows again,
 * which is what the written callback is for.
 */
#include "ui/z80_monitor_mem_pane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "hw/memory.h"
#include "ui/z80_monitor_dump.h"

namespace {

// Where a row's pieces sit: "AAAAA: ", sixteen "HH ", sixteen characters.
constexpr int kBytesColumn = 7, kCharsColumn = kBytesColumn + 16 * 3;
constexpr int kShownBytes = kDumpRows * 16;

struct Move {
  Qt::Key key;
  int by;
};
constexpr Move kMoves[] = {{Qt::Key_Left, -1}, {Qt::Key_Right, 1}, {Qt::Key_Up, -16}, {Qt::Key_Down, 16}};

}  // namespace

MemDumpPane::MemDumpPane(Machine& m, QWidget* parent) : TextPane(parent), m_(m) {
  setFocusPolicy(Qt::StrongFocus);
}

void MemDumpPane::Show(int start) {
  start_ = start;
  QStringList lines{kMemDumpHeader};
  for (int k = 0; k < kDumpRows; ++k) lines << MemDumpRow(m_, start + 16 * k);
  SetLines(std::move(lines));
  ShowCell();
}

void MemDumpPane::SetCursor(int address) {
  cursor_ = address < 0 ? -1 : std::min(address, 0xFFFF);
  high_ = -1;
  // Scrolls just far enough: with rows from 0x8000, address 0x7FFF asks for 0x7FF0 as the top row,
  // and 0x8080 asks for 0x8010, which puts it on the bottom row.
  if (cursor_ >= 0 && (cursor_ < start_ || cursor_ >= start_ + kShownBytes) && scroll)
    scroll(cursor_ < start_ ? cursor_ & ~0xF : (cursor_ & ~0xF) - (kDumpRows - 1) * 16);
  ShowCell();
}

int MemDumpPane::ByteAt(int line, int column) const {
  int i = -1;
  // The blank after a pair counts with the byte before it: columns 7 to 9 give byte 0.
  if (column >= kBytesColumn && column < kCharsColumn) i = (column - kBytesColumn) / 3;
  else if (column >= kCharsColumn && column < kCharsColumn + 16) i = column - kCharsColumn;
  if (line < 1 || line > kDumpRows || i < 0) return -1;
  const int address = start_ + (line - 1) * 16 + i;
  // Cells past 0xFFFF only repeat the last byte, so a click there selects nothing.
  return address <= 0xFFFF ? address : -1;
}

void MemDumpPane::ShowCell() {
  const int offset = cursor_ - start_;
  if (cursor_ < 0 || offset < 0 || offset >= kShownBytes) {
    SetCell(-1, 0, 0);
    return;
  }
  const QString text = high_ < 0 ? QString() : QString::number(high_, 16).toUpper() + u'_';
  SetCell(1 + offset / 16, kBytesColumn + offset % 16 * 3, 2, text);
}

void MemDumpPane::Type(int digit) {
  if (high_ < 0) {
    high_ = digit;
    ShowCell();
    return;
  }
  MemPoke(m_, cursor_, static_cast<uint8_t>(high_ << 4 | digit));
  // At 0xFFFF the clamp in SetCursor keeps the cursor where it is.
  SetCursor(cursor_ + 1);
  if (written) written();
}

void MemDumpPane::keyPressEvent(QKeyEvent* e) {
  // Shift must pass for capital A to F, and the keypad flag for its digits.
  const auto plain = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (cursor_ < 0 || plain != Qt::NoModifier) return TextPane::keyPressEvent(e);
  for (const Move& move : kMoves)
    if (e->key() == move.key) {
      SetCursor(std::clamp(cursor_ + move.by, 0, 0xFFFF));
      return;
    }
  if (e->key() == Qt::Key_Escape && high_ >= 0) {
    high_ = -1;
    ShowCell();
    return;
  }
  bool hex = false;
  const int digit = e->text().size() == 1 ? e->text().toInt(&hex, 16) : 0;
  if (!hex) return TextPane::keyPressEvent(e);
  Type(digit);
}

void MemDumpPane::mousePressEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  if (const int address = ByteAt(LineAt(static_cast<int>(at.y())), ColumnAt(static_cast<int>(at.x()))); address >= 0)
    SetCursor(address);
  TextPane::mousePressEvent(e);
}

// A byte half typed when the pane loses the keyboard is dropped, not kept for later.
void MemDumpPane::focusOutEvent(QFocusEvent* e) {
  if (high_ >= 0) {
    high_ = -1;
    ShowCell();
  }
  TextPane::focusOutEvent(e);
}
