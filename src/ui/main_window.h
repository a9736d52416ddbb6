#pragma once
// The main window "KAVRILON": the machine's screen with its border bands,
// the menus that configure and reset the machine, the 18 ms redraw timer
// and the help panel. Closing it ends the program.

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <functional>

struct Machine;
class AssemblerWindow;
class HelpPanel;
class SaaPanel;
class QAction;
class QMenu;
class QTimer;
class ScreenPicture;
class Z80Monitor;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Machine& m, QWidget* parent = nullptr);

  // The redraw timer's handler: the frame image into the picture, the
  // border slots onto the window's surface.
  void Redraw();
  // The 288 border slots as bands of two rows across the surface.
  void BorderDraw();
  // Warns once when the screen cannot show the frame image's colours.
  void CheckDisplayDepth();

  void SetZ80Monitor(Z80Monitor* monitor) { z80Monitor_ = monitor; }
  void SetSaaPanel(SaaPanel* panel) { saaPanel_ = panel; }
  // Options / Sound SAA1099: starts the sound player (again; a second one ends at once).
  std::function<void()> startPlayer;

  // A menu item by its path: "Speed/Fast", or "Reset" for a top-level command.
  QAction* item(const QString& path) const { return items_.value(path); }
  ScreenPicture* picture() const { return picture_; }
  HelpPanel* help() const { return help_; }
  // What is drawn on the window itself: 575 x 577, the border bands.
  const QImage& surface() const;
  QTimer* redrawTimer() const { return redrawTimer_; }
  // The "Assembler" window while it is open (View / Assembler makes it).
  AssemblerWindow* assembler() const;

  // How closing the window ends the program (EndProgram by default).
  std::function<void(int)> endProgram;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  class Surface;

  void BuildMenus();
  QAction* AddItem(QMenu* menu, const QString& path, std::function<void()> handler, bool checkable = false,
                   bool checked = false);
  QAction* AddCommand(const QString& caption, std::function<void()> handler);
  void ReturnFocus();
  void Speed(QAction* chosen);

  Machine& m_;
  Surface* surface_;
  ScreenPicture* picture_;
  HelpPanel* help_;
  QTimer* redrawTimer_;
  Z80Monitor* z80Monitor_ = nullptr;
  SaaPanel* saaPanel_ = nullptr;
  QPointer<AssemblerWindow> assembler_;
  QHash<QString, QAction*> items_;
};
