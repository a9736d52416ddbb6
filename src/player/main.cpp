// tessomu: plays the SAA1099 card's sound that the emulator renders. One
// looping 0.2 s image; its halves are refilled from the shared block map
// while the other half plays, on a millisecond clock (see block_loop.h).
// It ends when the emulator's main window is gone.

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/audio_output.h"
#include "platform/mmapper.h"
#include "platform/priority.h"
#include "platform/process_start.h"
#include "platform/termination_signal.h"
#include "platform/single_instance.h"
#include "platform/translation.h"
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
  // Always a line for the terminal too: started by the emulator, the player has no other witness.
  std::cerr << "Tessomu: " << text << std::endl;
  const char* route = std::getenv("KAVRILON2_MESSAGES");
  if (route && std::strcmp(route, "stderr") == 0) return;
  // The player ends after this box; it takes the keyboard focus, as some
  // window managers give a new window none.
  QMessageBox box(QMessageBox::Critical, "Tessomu", QString::fromStdString(text), QMessageBox::Ok);
  QTimer::singleShot(0, &box, [&box] {
    box.activateWindow();
    box.raise();
  });
  box.exec();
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

// What the emulator hands over when it starts the player: the random part
// of its private maps, and its lifeline's descriptor.
struct PlayerLine {
  int exitStatus = -1;  // --help or a usage error: the status to end with at once
  bool minimized = false;
  std::string maps;
  int lifeline = -1;
};

// --help (in the user's language) and usage errors end the program before
// anything else.
PlayerLine ParseCommandLine(int argc, char** argv) {
  PlayerLine line;
  QCoreApplication parsing(argc, argv);
  InstallTranslation("tessomu");
  QCommandLineParser parser;
  parser.setApplicationDescription(QCoreApplication::translate(
      "CommandLine",
      "Tessomu, the sound player of KAVRILON2: plays the SAA1099 sound card's sound that the emulator renders, "
      "and ends itself once the emulator's window is gone. The emulator starts it; started by hand it opens as a "
      "window."));
  const QCommandLineOption help({"h", "help"}, QCoreApplication::translate("CommandLine", "This help."));
  parser.addOption(help);
  const QCommandLineOption minimized(
      "minimized", QCoreApplication::translate("CommandLine", "Start in the task bar (as the emulator starts it)."));
  const QCommandLineOption maps(
      "maps",
      QCoreApplication::translate("CommandLine",
                                  "Use the emulator's private shared maps with this random part in their names."),
      "PART");
  const QCommandLineOption lifeline(
      "emulator-fd",
      QCoreApplication::translate("CommandLine", "Watch the emulator that started the player through this descriptor."),
      "N");
  parser.addOptions({minimized, maps, lifeline});
  auto usage = [&line](const QString& why) {
    std::cerr << "tessomu: " << qPrintable(why) << "\n";
    line.exitStatus = 2;
    return line;
  };
  if (!parser.parse(QCoreApplication::arguments())) return usage(parser.errorText());
  if (parser.isSet(help)) {
    std::cout << qPrintable(parser.helpText().replace(QCoreApplication::arguments().constFirst(), "tessomu"))
              << std::flush;
    line.exitStatus = std::cout ? 0 : 1;
    return line;
  }
  line.minimized = parser.isSet(minimized);
  line.maps = parser.value(maps).toStdString();
  if (parser.isSet(maps) && !ValidPrivatePart(line.maps)) return usage(QCoreApplication::translate("CommandLine", "--%1 takes letters and digits").arg("maps"));
  if (parser.isSet(lifeline)) {
    bool ok = false;
    line.lifeline = parser.value(lifeline).toInt(&ok);
    if (!ok || line.lifeline < 0) return usage(QCoreApplication::translate("CommandLine", "--%1 takes a descriptor number").arg("emulator-fd"));
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // The sound server lists the stream under the program's name (unless the user named it otherwise).
  setenv("PULSE_PROP_application.name", "Tessomu", 0);
  QCoreApplication::setApplicationName("tessomu");
  const PlayerLine line = ParseCommandLine(argc, argv);
  if (line.exitStatus >= 0) return line.exitStatus;
  SingleInstance instance("tessomu");
  if (!instance.Acquire()) return 0;  // a player runs already: end at once, silently
  QApplication app(argc, argv);
  InstallTranslation("tessomu");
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
    block.CreateMap(SoundMapName(kSoundBlockMap, line.maps), kSaaBlockBytes);
    handshake.CreateMap(SoundMapName(kHandshakeMap, line.maps), 1);
  } catch (const MMapperError& e) {
    ShowError(e.description);
    return 1;
  }

  TessomuWindow window;
  window.show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  // Started by the emulator it goes down to the task bar; started by hand it
  // stays a window. Asked before the window is mapped, X11 ignores it.
  if (line.minimized) window.showMinimized();
  RaisePriority();

  BlockLoop loop;
  AudioOutput out({22050, 2, 60});
  output = &out;
  bool sync = true;
  window.onSync = [&sync] { sync = true; };
  window.emulatorPresent = [lifeline = line.lifeline] { return EmulatorPresent(lifeline); };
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
