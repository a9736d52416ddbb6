#pragma once
// The history bar in the status bar: the reach of the machine's history
// (its oldest frame to its newest) with the machine's place in it. Dragged,
// the machine goes to the frame under the handle at every frame's end, its
// picture following (scrubbing); let go, it runs on live from there. A click
// beside the handle or a key moves it a second and goes there once.

#include <QSlider>
#include <cstdint>
#include <optional>

class Timeline;

class HistoryBar : public QSlider {
  Q_OBJECT
 public:
  HistoryBar(const Timeline& timeline, QWidget* parent = nullptr);

  // The range and the handle from the history, unless the user holds the handle.
  void Refresh();
  // The frame the user asks for now: every time while the handle is held,
  // once after a click, a key or the handle's release; else none.
  std::optional<int64_t> TakeTarget();

 private:
  const Timeline& t_;
  std::optional<int64_t> once_;
};
