/*
 * Maps the timeline's frame numbers straight onto a slider and turns what the user does into frame
 * requests. A click, key or release parks one frame in once_ until TakeTarget hands it out and
 * empties it. Refresh leaves the handle alone while it is held or a request waits.
 */
#include "ui/history_bar.h"

#include "timeline/timeline.h"

HistoryBar::HistoryBar(const Timeline& timeline, QWidget* parent) : QSlider(Qt::Horizontal, parent), t_(timeline) {
  setObjectName("historyBar");
  setMinimumWidth(160);
  setFocusPolicy(Qt::NoFocus);  // the keys stay the machine's
  setPageStep(kTimelineFramesPerSecond);
  setSingleStep(1);
  setToolTip(tr("The machine's history: drag to go back and forth in it"));
  // The position has moved by the time the action is told; the value follows after.
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action != SliderMove) once_ = sliderPosition();
  });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { once_ = sliderPosition(); });
  Refresh();
}

void HistoryBar::Refresh() {
  setEnabled(t_.Started());
  if (isSliderDown() || once_) return;
  // Updates from the timeline must not go out as valueChanged.
  const QSignalBlocker quiet(this);
  setRange(static_cast<int>(t_.Oldest()), static_cast<int>(t_.Newest()));
  setValue(static_cast<int>(t_.Position()));
}

std::optional<int64_t> HistoryBar::TakeTarget() {
  if (isSliderDown()) return sliderPosition();
  return std::exchange(once_, std::nullopt);
}
