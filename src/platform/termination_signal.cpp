/*
 * Carries a signal out of its handler through a non-blocking pipe: the handler writes one byte,
 * and a notifier on the read end runs the caller's function from the Qt event loop, where ordinary
 * code is allowed.
 */
#include "platform/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int pipeFds[2] = {-1, -1};

extern "C" void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(pipeFds[1], &byte, 1);
}

}  // namespace

void OnTerminationSignal(std::function<void()> handler) {
  if (pipeFds[0] >= 0 || pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [handler = std::move(handler)] {
    char buf[16];
    // Several signals before one dispatch leave several bytes; draining them all makes a single
    // call of the handler.
    while (read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    handler();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}
