// tessomu: plays the SAA1099 card's sound that the emulator renders. One
// looping 0.2 s image; its halves are refilled from the shared block map
// while the other half plays, on a millisecond clock (see block_loop.h).
// It ends when the emulator's main window is gone.

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "platform/audio_output.h"
#include "platform/mmapper.h"
#include "platform/priority.h"
#include "platform/process_start.h"
#include "platform/termination_signal.h"
#include "platform/single_instance.h"
#include "platform/window_watch.h"
#include "player/block_loop.h"
#include "player/tessomu_window.h"
#include "sound/saa.h"

namespace {

// The millisecond clock within its second.
int Clock() {
  using namespace std::chrono;
  return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() % 1000);
}

void ShowError(const std::string& text) {
  const char* route = std::getenv("KAVRILON2_MESSAGES");
  if (route && std::strcmp(route, "stderr") == 0) {
    std::cerr << "Tessomu: " << text << std::endl;
    return;
  }
  QMessageBox::critical(nullptr, "Tessomu", QString::fromStdString(text));
}

// Waits `ms` inside the event loop, handling window events as they come.
// Qt's sound output is driven by events of this thread too: a plain sleep
// between passes can stall it.
void WaitHandlingEvents(int ms) {
  QEventLoop wait;
  QTimer::singleShot(ms, Qt::PreciseTimer, &wait, &QEventLoop::quit);
  wait.exec();
}

// The emulator is there while its main window is (X11), or else while the
// lifeline it started us with holds (or, started by hand, while it holds its lock).
bool EmulatorPresent(int lifeline) {
  const WindowPresence p = FindWindowTitled("KAVRILON");
  if (p != WindowPresence::Unknown) return p == WindowPresence::Present;
  if (lifeline >= 0) return !LifelineCut(lifeline);
  SingleInstance emulator("kavrilon2");
  return !emulator.Acquire();
}

// The command line: --minimized; --maps PART, the random part of the
// emulator's private maps; --emulator-fd N, the emulator's lifeline.
struct PlayerLine {
  bool minimized = false;
  std::string maps;
  int lifeline = -1;
};

std::optional<PlayerLine> ParsePlayerLine(int argc, char** argv) {
  PlayerLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--minimized") {
      line.minimized = true;
    } else if (arg == "--maps" && hasValue && ValidPrivatePart(argv[i + 1])) {
      line.maps = argv[++i];
    } else if (arg == "--emulator-fd" && hasValue && std::strspn(argv[i + 1], "0123456789") == std::strlen(argv[i + 1]) &&
               std::strlen(argv[i + 1]) > 0 && std::strlen(argv[i + 1]) < 6) {
      line.lifeline = std::atoi(argv[++i]);
    } else {
      std::cerr << "tessomu: bad argument " << arg << " (usage: tessomu [--minimized] [--maps PART] [--emulator-fd N])\n";
      return std::nullopt;
    }
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<PlayerLine> line = ParsePlayerLine(argc, argv);
  if (!line) return 2;
  SingleInstance instance("tessomu");
  if (!instance.Acquire()) return 0;  // a player runs already: end at once, silently
  QApplication app(argc, argv);
  MMapper block, handshake;
  AudioOutput* output = nullptr;
  // From here on the signals end the player in order: maps closed, sound stopped.
  OnTerminationSignal([&] {
    block.CloseMap();
    handshake.CloseMap();
    if (output) output->Stop();
    std::_Exit(0);
  });
  try {
    block.CreateMap(SoundMapName(kSoundBlockMap, line->maps), kSaaBlockBytes);
    handshake.CreateMap(SoundMapName(kHandshakeMap, line->maps), 1);
  } catch (const MMapperError& e) {
    ShowError(e.description);
    return 1;
  }

  TessomuWindow window;
  window.show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  // Started by the emulator it goes down to the task bar; started by hand it
  // stays a window. Asked before the window is mapped, X11 ignores it.
  if (line->minimized) window.showMinimized();
  RaisePriority();

  BlockLoop loop;
  AudioOutput out({22050, 2, 60});
  output = &out;
  bool sync = true;
  window.onSync = [&sync] { sync = true; };
  window.emulatorPresent = [lifeline = line->lifeline] { return EmulatorPresent(lifeline); };
  // The watch ends the program without the closing steps; the system frees the maps.
  window.onEmulatorGone = [] { std::_Exit(0); };
  window.onClose = [&] {
    block.CloseMap();
    handshake.CloseMap();
    out.Stop();
    std::_Exit(0);
  };

  uint8_t* const data = loop.image.data() + kPlayerHeaderBytes;
  const size_t dataBytes = kPlayerImageBytes - kPlayerHeaderBytes;
  try {
    for (;;) {
      if (sync) {
        // Soundinit: restart the playback until it starts inside a window of the clock.
        sync = false;
        loop.phase = 0;
        const int offset = window.syncOffset();
        for (;;) {
          out.Loop(data, dataBytes, 0);
          if (InStartWindow(Clock(), offset)) break;
          WaitHandlingEvents(1);
        }
      }
      const int a = Clock();
      loop.mute = window.mute();
      const int half = loop.Poll(a, block, handshake);
      if (half >= 0) {
        out.Patch(data, static_cast<size_t>(half) * kPlayerHalfBytes, kPlayerHalfBytes);
        if (window.viewOsc()) {
          window.DrawScopes(loop.image, half);
          window.ShowFillTime(half, a);
        }
      }
      WaitHandlingEvents(8);
    }
  } catch (const MMapperError& e) {
    ShowError(e.description);
    return 1;
  }
}
