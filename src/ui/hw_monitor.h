#pragma once
// The window "HW Monitor": the emulated chips live, refreshed every 20 ms
// from the machine state (fields from the rows of hw_monitor_rows). Two of
// its boxes are part of the emulation: "Int enable" gates the end-of-frame
// interrupt and "Int enabled" the sound interrupt; and its FDD command log
// takes the floppy controller's register traffic, cleared once it passes
// 100 lines, shown or hidden.

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QTimer;
class TraceView;
struct Machine;

inline constexpr char kFdcLogHeader[] = "*** FDD command log ***";

class HwMonitor : public QWidget {
  Q_OBJECT
 public:
  explicit HwMonitor(Machine& m, QWidget* parent = nullptr);

  // The 20 ms timer's step.
  void Tick();
  // One line at the end of the FDD command log.
  void AddLogLine(const QString& line);

  // A field by its key ("CRT/R8", "Memory Bank/3/EXT", "Slot ID/0"; see the rows).
  QLabel* field(const QString& key) const { return fields_.value(key); }
  QCheckBox* intEnable() const { return intEnable_; }
  QCheckBox* intEnabled() const { return intEnabled_; }
  QListWidget* log() const { return log_; }
  QTimer* timer() const { return timer_; }
  TraceView* upperTrace() const { return upper_; }
  TraceView* lowerTrace() const { return lower_; }

 protected:
  // Closing discards the window's state: it lives on hidden with its
  // initial settings, as a window made anew would.
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build();
  void ResetSettings();
  void UpdateTraces();

  Machine& m_;
  QHash<QString, QLabel*> fields_;
  std::vector<QLabel*> rowWidgets_;  // parallel to MonitorRows()
  std::vector<QColor> shownBack_;    // the background each shows
  QCheckBox *intEnable_ = nullptr, *intEnabled_ = nullptr;
  QListWidget* log_ = nullptr;
  TraceView *upper_ = nullptr, *lower_ = nullptr;
  QTimer* timer_ = nullptr;
};

// A black 180 x 29 picture box with one polyline.
class TraceView : public QWidget {
 public:
  TraceView(QColor line, QWidget* parent);
  void SetPoints(std::vector<QPointF> points);
  const std::vector<QPointF>& points() const { return points_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor line_;
  std::vector<QPointF> points_;
};
