#pragma once
// Shared by the window tests: one QApplication for the test program, and a
// temporary folder with stand-in ROM files (8 KB each, starting with a
// JR to itself so the machine idles).

#include <QApplication>
#include <QSettings>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// The offscreen platform's screens: 1920 x 1080 (first) and 1366 x 768 beside it.
inline void SetOffscreenScreens() {
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
  static TempDir dir;
  const QString path = dir.filePath("screens.json");
  std::ofstream(path.toStdString())
      << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},)"
      << R"( {"name": "small", "x": 1920, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
}

inline void EnsureApplication() {
  if (QApplication::instance()) return;
  SetOffscreenScreens();
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  // The windows keep zoom and positions in the settings: never the user's own.
  static TempDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.qPath());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.qPath());
}

// Settings as on a first start.
inline void ClearSettings() { QSettings("kavrilon2", "kavrilon2").clear(); }

inline void WriteRom(const std::string& dir, const std::string& name, uint8_t first, size_t size = 8192) {
  std::vector<char> bytes(size, 0);
  bytes[0] = static_cast<char>(first);
  bytes[1] = static_cast<char>(0x18);  // JR $ at 1, after a marker byte that runs as NOP
  bytes[2] = static_cast<char>(0xFE);
  std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

// Each ROM's first byte tells the set apart: 0x12 for BASIC 1.2, 0x22 for 2.2, 0xBF for hbf.rom.
inline void WriteRomSet(const std::string& dir) {
  for (const char* n : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) WriteRom(dir, n, 0x12);
  for (const char* n : {"TVC22_D6.rom", "TVC22_D4.rom", "TVC22_D7.rom"}) WriteRom(dir, n, 0x22);
  WriteRom(dir, "hbf.rom", 0xBF, 16384);
}
