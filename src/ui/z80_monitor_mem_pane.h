#pragma once
// The monitor's memory dump, edited in place. A click on a byte (its two
// digits or its character) or the arrow keys put the cursor on it; two
// hexadecimal digits write it through the memory map, as the "Poke" box
// does, and move the cursor on; Escape drops a half-typed byte, and any
// other key is left to the window. The dump reads through the side-effect
// free look at memory, so showing it is no access of the machine's.

#include <functional>

#include "ui/z80_monitor_pane.h"

struct Machine;

class MemDumpPane : public TextPane {
 public:
  MemDumpPane(Machine& m, QWidget* parent = nullptr);

  // The header and the rows from address `start` (a multiple of 16).
  void Show(int start);
  int start() const { return start_; }
  // The byte being edited, -1 for none; setting it drops a half-typed byte.
  int cursor() const { return cursor_; }
  void SetCursor(int address);

  // Told after a byte is written (the window redraws), and when the cursor
  // leaves the rows shown, with the first row that shows it (the window
  // scrolls there).
  std::function<void()> written;
  std::function<void(int start)> scroll;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // The address of the byte a line and column of the pane show, -1 for none.
  int ByteAt(int line, int column) const;
  void Type(int digit);
  void ShowCell();

  Machine& m_;
  int start_ = 0;
  int cursor_ = -1;
  int high_ = -1;  // the first digit typed of the cursor's byte, -1 for none
};
