#include "platform/serial_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

namespace {

constexpr std::array<std::pair<unsigned, speed_t>, 30> kBauds = {{
    {50, B50},         {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

// Parity letter: the control flags it sets. Mark and space are the stick
// parities (CMSPAR), odd for mark.
struct ParityRow {
  char letter;
  tcflag_t cflag;
};
constexpr std::array<ParityRow, 5> kParities = {{
    {'n', 0},
    {'e', PARENB},
    {'o', PARENB | PARODD},
    {'m', PARENB | CMSPAR | PARODD},
    {'s', PARENB | CMSPAR},
}};

constexpr std::array<tcflag_t, 4> kDataBits = {CS5, CS6, CS7, CS8};

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::vector<std::string> Fields(const std::string& mode) {
  std::vector<std::string> fields;
  std::stringstream in(mode);
  std::string f;
  while (std::getline(in, f, ',')) fields.push_back(Trim(f));
  if (!mode.empty() && mode.back() == ',') fields.emplace_back();
  return fields;
}

bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 8) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Unix 98 pseudo-terminal slaves (/dev/pts/N) have majors 136..143.
bool IsPseudoTerminal(const struct stat& st) { return major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143; }

// A pseudo-terminal carries bytes, not bits: it keeps 8 data bits and no
// parity whatever is asked, and the C library reports that as EINVAL. The
// settings count as taken when all else arrived.
bool TookLineSettings(int fd, const termios& wanted) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  const tcflag_t kept = CSTOPB | CREAD | CLOCAL;
  return cfgetospeed(&now) == cfgetospeed(&wanted) && (now.c_cflag & kept) == (wanted.c_cflag & kept) &&
         now.c_lflag == wanted.c_lflag && now.c_cc[VMIN] == wanted.c_cc[VMIN];
}

}  // namespace

std::optional<LineSettings> BuildLineSettings(const std::string& mode, int& error) {
  error = EINVAL;
  const std::vector<std::string> f = Fields(mode);
  if (f.size() != 4 || !AllDigits(f[0]) || f[1].size() != 1 || f[2].size() != 1 || f[3].size() != 1)
    return std::nullopt;

  LineSettings s;
  const unsigned baud = static_cast<unsigned>(std::stoul(f[0]));
  for (auto [rate, constant] : kBauds)
    if (rate == baud) s.speed = constant;
  if (!s.speed) return std::nullopt;

  const char p = static_cast<char>(std::tolower(static_cast<unsigned char>(f[1][0])));
  const ParityRow* parity = nullptr;
  for (const ParityRow& row : kParities)
    if (row.letter == p) parity = &row;
  if (!parity) return std::nullopt;

  const char d = f[2][0], stop = f[3][0];
  if (d < '5' || d > '8' || (stop != '1' && stop != '2')) return std::nullopt;

  // Raw bytes both ways; no modem lines, so a missing carrier never holds a read.
  s.cflag = CREAD | CLOCAL | kDataBits[d - '5'] | parity->cflag | (stop == '2' ? CSTOPB : 0);
  s.iflag = IGNBRK | (parity->cflag ? INPCK : IGNPAR);
  s.oflag = 0;
  s.lflag = 0;
  // With O_NONBLOCK, VMIN 1 makes an empty line read EAGAIN, so that a read
  // of 0 bytes means the device hung up.
  s.vmin = 1;
  s.vtime = 0;
  error = 0;
  return s;
}

SerialDevice::~SerialDevice() { Close(); }

void SerialDevice::Close() {
  if (fd_ < 0) return;
  // The exclusive mode belongs to the line, not the handle: end it, or a
  // line another process keeps open stays barred after us.
  ioctl(fd_, TIOCNXCL);
  ::close(fd_);  // also drops the lock
  fd_ = -1;
}

SerialDevice::OpenResult SerialDevice::Open(const std::string& name, const std::string& device,
                                            const std::string& mode) {
  // One handle for the whole program: the old one goes before the new open,
  // so it is never leaked nor held against this open.
  Close();
  name_ = name;
  OpenResult result;

  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return result;
  struct stat st {};
  // Exclusive: TIOCEXCL keeps other openers out, the lock keeps out those
  // whom TIOCEXCL lets through (root) if they lock too.
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return result;
  }
  fd_ = fd;

  auto fail = [&](const std::string& text, int error) {
    result.message = text + " Error: " + std::to_string(error);
    Close();
    return result;
  };

  // Reads and writes never wait: what the line has not delivered is simply
  // not there yet.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0)
    return fail("Unable to set timeouts for port " + name, errno);

  int error = 0;
  const std::optional<LineSettings> s = BuildLineSettings(mode, error);
  if (!s) return fail("Unable to build Comm DCB " + mode, error);

  termios t{};
  if (tcgetattr(fd_, &t) != 0) return fail("Unable to set Comm DCB " + mode, errno);
  t.c_iflag = s->iflag;
  t.c_oflag = s->oflag;
  t.c_cflag = s->cflag;
  t.c_lflag = s->lflag;
  t.c_cc[VMIN] = s->vmin;
  t.c_cc[VTIME] = s->vtime;
  if (cfsetispeed(&t, s->speed) != 0 || cfsetospeed(&t, s->speed) != 0) return fail("Unable to set Comm DCB " + mode, errno);
  if (tcsetattr(fd_, TCSANOW, &t) != 0 && !(errno == EINVAL && IsPseudoTerminal(st) && TookLineSettings(fd_, t)))
    return fail("Unable to set Comm DCB " + mode, errno);

  result.ok = true;
  return result;
}

int SerialDevice::Read(uint8_t* bytes, int max) {
  if (fd_ < 0 || max <= 0) return 0;
  const ssize_t n = ::read(fd_, bytes, static_cast<size_t>(max));
  if (n > 0) return static_cast<int>(n);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  Lost(n == 0 ? EIO : errno);  // 0 bytes from a line that cannot be empty: hung up
  return 0;
}

void SerialDevice::Write(const uint8_t* bytes, int count) {
  if (fd_ < 0 || count <= 0) return;
  ssize_t n;
  do n = ::write(fd_, bytes, static_cast<size_t>(count));
  while (n < 0 && errno == EINTR);
  // A full output buffer drops the rest, as a write timeout would.
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Lost(errno);
}

void SerialDevice::Lost(int error) {
  Close();
  if (onLost) onLost(name_ + " Connection lost! Error: " + std::to_string(error));
}
