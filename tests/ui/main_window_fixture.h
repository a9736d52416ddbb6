#pragma once
// A machine on stand-in ROM files with its main window shown; messages and
// the program's end are recorded instead of shown and done. A fixture
// finishes its own set-up, then calls PowerOn().

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "session/disk_files.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/ui_fixture.h"

struct Shown {
  std::string text, title;
  Icon icon;
};

class MainWindowFixture : public ::testing::Test {
 protected:
  MainWindowFixture()
      : host([this](const std::string& text, const std::string& title,
                    Icon icon) { shown.push_back({text, title, icon}); },
             [this](int status) { ended.push_back(status); }) {
    EnsureApplication();
    ClearSettings();
    WriteRomSet(dir.str());
    m.dir = dir.str();
    m.host = &host;
    UseDiskFiles(m);
    window = std::make_unique<MainWindow>(m);
    window->endProgram = [this](int status) { ended.push_back(status); };
    window->show();
  }

  void PowerOn() {
    CpuInit(m);
    HardwareReset(m);
  }
  void Trigger(const char* path) {
    QAction* a = window->menuItem(path);
    ASSERT_NE(a, nullptr) << path;
    a->trigger();
  }
  bool Checked(const char* path) { return window->menuItem(path)->isChecked(); }
  // The file dropped on the window as a file manager drops it.
  void Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent dropped(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &dropped);
  }

  TempDir dir;
  Machine m;
  std::vector<Shown> shown;
  std::vector<int> ended;
  QtHost host;
  std::unique_ptr<MainWindow> window;
};
