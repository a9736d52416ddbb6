#pragma once
// The "TAPE" window: deck "TVC-1" plays the tape's play file, with its
// counter and reels that turn while the machine's cassette motor bit
// (port 5 bit 6) is on and spin when a button is pressed; deck "TVC-2" is
// there but disabled. A 10 ms timer drives the counter and the reels.

#include <QWidget>
#include <array>
#include <functional>
#include <string>

struct Machine;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QToolButton;

class TapeWindow : public QWidget {
  Q_OBJECT
 public:
  enum Button { Rewind, Play, Forward, Stop, Eject, kButtons };

  explicit TapeWindow(Machine& m, QWidget* parent = nullptr);

  // Gives the keyboard focus back to the screen picture (set by the main window).
  std::function<void()> focusScreen;

  // The 10 ms timer's handler; deck "TVC-1" follows a play file opened
  // elsewhere (a drop, Recent files, the command line, a state).
  void Tick();
  // The deck's label names the play file (lower case; "TVC-1" when the
  // deck holds none) and its counter starts again.
  void ShowPlayFile();

  int counter() const { return counter_; }
  int shownCounter() const { return counter_ / 50; }
  double phase() const { return phase_; }
  int spin() const { return spin_; }
  int reelPicture() const;  // 0..5, the picture both reels of deck "TVC-1" show
  QToolButton* button(int deck, Button b) const { return buttons_[deck][b]; }
  QListWidget* fileList() const { return fileList_; }
  QLabel* deckLabel() const { return label_; }
  QWidget* deck(int d) const;
  QTimer* timer() const { return timer_; }

 private:
  class Deck;

  void Wind(int spin);
  void ShowFiles();
  void Choose(QListWidgetItem* item);
  void FocusScreen();

  Machine& m_;
  int counter_ = 0, counter2_ = 0;
  double phase_ = 0;
  int spin_ = 0;
  std::array<Deck*, 2> decks_{};
  std::array<std::array<QToolButton*, kButtons>, 2> buttons_{};
  QLabel* label_;
  QListWidget* fileList_;
  QTimer* timer_;
  std::string shownPlay_;  // the play file the label names
};
