#include "platform/process_start.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int Lifeline() {
  static const int readEnd = [] {
    int fds[2];
    // Close-on-exec for both: only a program started through StartDetached gets the read end.
    return ::pipe2(fds, O_CLOEXEC) == 0 ? fds[0] : -1;
  }();
  return readEnd;
}

bool LifelineCut(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) || ((p.revents & POLLIN) && ::read(fd, &byte, 1) == 0);
}

std::string StartDetached(const std::string& program, const std::vector<std::string>& args, int lifeline) {
  std::vector<std::string> owned = {program};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful
  // exec closes it (close-on-exec) and the parent reads nothing.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return std::strerror(error);
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    ::setsid();
    if (::fork() != 0) ::_exit(0);  // the grandchild is adopted by init, so no zombie stays with us
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    if (lifeline >= 0) {
      if (lifeline != kLifelineChildFd)
        ::dup2(lifeline, kLifelineChildFd);
      else
        ::fcntl(kLifelineChildFd, F_SETFD, 0);
    }
    ::execv(program.c_str(), argv.data());
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return n == static_cast<ssize_t>(sizeof error) ? std::strerror(error) : std::string();
}
