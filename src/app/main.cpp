// kavrilon2: the emulator with its windows. Start-up runs in the machine's
// order: the single-instance check first (before any file or device is
// touched) with the termination signals' handlers, the serial port, then the main window, the machine's power-on,
// the monitor and serial windows created hidden, the tone generator's
// output, and the Z80 monitor's Run pressed in code. Once that first run
// ends, the program lives on in its windows.

#include <QApplication>
#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "ui/saa_start.h"
#include "core/cpu.h"
#include "core/host.h"
#include "core/machine.h"
#include "hw/reset.h"
#include "media/tape.h"
#include "session/disk_files.h"
#include "session/tape_file.h"
#include "platform/app_folders.h"
#include "platform/audio_output.h"
#include "session/user_files.h"
#include "session/media_files.h"
#include "platform/program_end.h"
#include "platform/serial_device.h"
#include "platform/single_instance.h"
#include "platform/termination_signal.h"
#include "platform/translation.h"
#include "sound/saa.h"
#include "sound/tone.h"
#include "ui/breakpoints_window.h"
#include "ui/hw_monitor.h"
#include "ui/main_window.h"
#include "ui/printer_window.h"
#include "ui/qt_host.h"
#include "ui/remote_control.h"
#include "ui/rom_folder_setting.h"
#include "ui/saa_panel.h"
#include "ui/status_bar.h"
#include "ui/tape_window.h"
#include "ui/uart_window.h"
#include "ui/z80_monitor.h"

namespace {
constexpr int64_t kCasCommandLineFrame = 150;
// --gdb/--dzrp: a server that cannot listen is said on standard error and in the status bar; the program runs on.
void StartRemote(MainWindow& window, const CommandLine& line) {
  window.remote()->notice = [&window](const QString& text) {
    std::fprintf(stderr, "kavrilon2: %s\n", qPrintable(text));
    window.status()->ShowNotice(text);
  };
  const QString e =
      window.remote()->Start(line.remoteIsGdb ? RemoteProtocol::Gdb : RemoteProtocol::Dzrp, line.remote);
  const QString said = e.isEmpty() ? window.remote()->statusText() : (line.remoteIsGdb ? "--gdb " : "--dzrp ") + e;
  std::fprintf(stderr, "kavrilon2: %s\n", qPrintable(said));
  window.status()->ShowNotice(said);
}

}  // namespace

int main(int argc, char** argv) {
  // The sound server lists the stream under the program's name (unless the user named it otherwise).
  setenv("PULSE_PROP_application.name", "KAVRILON2", 0);
  QCoreApplication::setApplicationName("kavrilon2");
  ParsedCommandLine parsed;
  {
    // A plain application object for the parse: --help speaks the user's
    // language and needs no display.
    QCoreApplication parsing(argc, argv);
    InstallTranslation("kavrilon2");
    parsed = ParseCommandLine(argc, argv);
  }
  if (parsed.exitStatus) return *parsed.exitStatus;
  QApplication app(argc, argv);
  QApplication::setApplicationName("kavrilon2");
  QGuiApplication::setDesktopFileName(kDesktopId);
  InstallTranslation("kavrilon2");
  // The signals end the program in order from the first message box on:
  // through the main window's close once it exists, before that at once.
  MainWindow* mainWindow = nullptr;
  OnTerminationSignal([&mainWindow] {
    if (mainWindow)
      mainWindow->close();
    else
      EndProgram(0);
  });
  QtHost host;

  SingleInstance instance;
  if (!instance.Acquire()) {
    host.Message("Application is already running!", "", Icon::Critical);
    return 1;
  }
  if (!instance.problem().empty()) std::fprintf(stderr, "kavrilon2: %s; running anyway\n", instance.problem().c_str());

  // The Machine is the one object that holds every part of the emulated
  // state, the memory image among them; the window shows that state, so
  // it exists before the window does.
  auto machine = std::make_unique<Machine>();
  Machine& m = *machine;
  UseDiskFiles(m);
  m.host = &host;
  m.options.fullZ80 = parsed.line.fullZ80;  // before the window, whose menu shows it
  OpenPlayFile(m, kDefaultTape, true);  // a missing tape file is created empty; failures leave a silent tape
  host.SetMachine(&m);

  // "COM1:" is the first serial port unless the command line names a device.
  const QString device = parsed.line.serialDevice.isEmpty() ? kDefaultPortDevice : parsed.line.serialDevice;
  const QString portName = parsed.line.serialDevice.isEmpty() ? kDefaultPortName : parsed.line.serialDevice;
  SerialDevice serial;
  const SerialDevice::OpenResult opened = serial.Open(portName.toStdString(), device.toStdString(), kDefaultMode);
  AtProgramEnd([&serial] { serial.Close(); });

  MainWindow window(m);
  window.show();
  mainWindow = &window;
  window.CheckDisplayDepth();
  // A notice that needs no answer goes to the status bar and, as a line, to the terminal: the machine runs on.
  const Tell tell = [&window](const std::string& notice, const std::string& reason) {
    window.status()->ShowNotice(QString::fromStdString(notice));
    std::fprintf(stderr, "kavrilon2: %s%s\n", notice.c_str(), reason.empty() ? "" : (" (" + reason + ")").c_str());
  };
  // A missing serial device: the machine starts without it; one lost on the way is told the same way.
  window.status()->SetSerial(portName, opened.ok);
  if (!opened.ok)
    tell((opened.message.empty() ? "" : opened.message + "; ") + portName.toStdString() + " Busy or not available!",
         "");
  serial.onLost = [&window, &tell, portName](const std::string& message) {
    window.status()->SetSerial(portName, false);
    tell(message, "");
  };

  const RomPlace rom = PlaceRomSet(m, parsed.line.romDir, InstalledDemoFolder());
  host.SetRomAdvice(rom.advice.toStdString());
  if (!rom.notice.isEmpty()) window.status()->ShowNotice(rom.notice);
  CpuInit(m);
  HardwareReset(m);

  // Created, shown and hidden again, so they exist with their controls set up,
  // then docked in the main window (hidden until their View item).
  HwMonitor hwMonitor(m);
  hwMonitor.show();
  hwMonitor.hide();
  host.SetHwMonitor(&hwMonitor);
  UartWindow uart(m, serial, portName, device);
  uart.show();
  uart.hide();
  Z80Monitor z80Monitor(m);
  z80Monitor.show();
  z80Monitor.hide();
  host.SetMonitor(&z80Monitor);
  window.SetZ80Monitor(&z80Monitor);
  window.SetHwMonitor(&hwMonitor);
  window.Dock(&uart, "uart");
  window.SetView("TVC monitor", [&window, &hwMonitor] { window.ShowTool(&hwMonitor); });
  window.SetView("Serial", [&window, &uart] { window.ShowTool(&uart); });
  host.SetPrinterMade([&window](PrinterWindow* p) { window.Dock(p, "printer"); });
  window.SetView("Printer", [&window, &host] { window.ShowTool(host.Printer()); });
  BreakpointsWindow breakpoints(z80Monitor.debugger());
  window.Dock(&breakpoints, "breakpoints");
  window.SetView("Breakpoints", [&window, &breakpoints] { window.ShowTool(&breakpoints); });
  TapeWindow tape(m);
  window.SetTapeWindow(&tape);
  window.SetView("Tape", [&window, &tape] { window.ShowTool(&tape); });
  host.SetFrameHook([&window] { window.OnFrame(); });
  window.KeepHistory(host);

  // The card's panel exists, hidden, from the start: the block step records through it.
  SaaPanel saaPanel(m);
  window.Dock(&saaPanel, "saaPanel");
  window.SetView("SAA1099", [&window, &saaPanel] { window.ShowTool(&saaPanel); });
  window.resetCard = [&m, &saaPanel] {
    saaPanel.ReleaseCard();
    SaaCardReset(m);
  };
  SaaCard saa;
  if (!StartSaaCard(m, saa, tell)) return 1;
  saa.link->record = [&saaPanel](const auto& block) { saaPanel.RecordBlock(block); };
  window.startPlayer = [&tell, &saa] {
    if (const std::string error = StartPlayer(saa); !error.empty()) tell(kPlayerOpenError, error);
  };

  AtProgramEnd([&z80Monitor] { z80Monitor.ReleaseLink(); });
  AtProgramEnd([&saa] {
    saa.block.CloseMap();
    saa.handshake.CloseMap();
  });

  // The tone generator: its image (built with the machine) plays looped from
  // now on, silent until the machine makes a sound.
  AudioOutput audio(AudioOutput::Format{});
  host.SetAudio(&audio);
  window.setVolume = [&audio](double volume) { audio.SetVolume(volume); };
  audio.SetVolume(window.volume());
  StartLoop(m);
  // The command line's FILEs: a cassette waits until the machine's BASIC has
  // started; the others take effect before the first run, in their order.
  for (const QString& file : parsed.line.files) {
    // A cassette that cannot be read is told now, not when the machine's BASIC is up.
    const bool cas = file.endsWith(".cas", Qt::CaseInsensitive);
    const std::string unreadable = cas ? MediaFileUnreadable(m, file.toStdString()) : "";
    if (!unreadable.empty())
      host.Message(ReadFailure(file.toStdString(), unreadable), "", Icon::Warning);
    else if (cas)
      host.AtFrame(kCasCommandLineFrame, [&window, file] { window.OpenFile(file); });
    else
      window.OpenFile(file);
  }

  if (!parsed.line.remote.isEmpty()) StartRemote(window, parsed.line);
  z80Monitor.Run();
  z80Monitor.LinkAtStartUp();
  return QApplication::exec();
}
