#include "live_source.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace {

constexpr int kGpsdPort = 2947;
constexpr int kDefaultBaud = 9600;
constexpr std::string_view kGpsdWatch = "?WATCH={\"enable\":true,\"nmea\":true}\n";

struct BaudRate {
  int Rate;
  speed_t Speed;
};
constexpr std::array<BaudRate, 9> kBaudRates = {{{4800, B4800},
                                                  {9600, B9600},
                                                  {19200, B19200},
                                                  {38400, B38400},
                                                  {57600, B57600},
                                                  {115200, B115200},
                                                  {230400, B230400},
                                                  {460800, B460800},
                                                  {921600, B921600}}};

const BaudRate* FindBaud(int rate)
{
  for (const BaudRate& baud : kBaudRates)
    if (baud.Rate == rate)
      return &baud;
  return nullptr;
}

std::optional<int> ParseNumber(std::string_view text)
{
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || last != end)
    return std::nullopt;
  return value;
}

// "HOST:PORT" into the source; an empty host or port takes the default given.
bool ParseHostPort(std::string_view text, LiveSource& source, std::string_view defaultHost, int defaultPort)
{
  const size_t colon = text.rfind(':');
  const std::string_view host = text.substr(0, colon);
  const std::string_view port = colon == text.npos ? std::string_view() : text.substr(colon + 1);
  source.Host = host.empty() ? defaultHost : host;
  const std::optional<int> number = port.empty() && defaultPort != 0 ? defaultPort : ParseNumber(port);
  source.Port = number.value_or(0);
  return number && *number > 0 && *number < 65536;
}

bool ParseSerial(std::string_view text, LiveSource& source)
{
  const size_t query = text.find('?');
  source.Host = text.substr(0, query);
  source.Baud = kDefaultBaud;
  if (query != text.npos) {
    const std::string_view option = text.substr(query + 1);
    if (!option.starts_with("baud="))
      return false;
    source.Baud = ParseNumber(option.substr(5)).value_or(0);
  }
  return !source.Host.empty() && FindBaud(source.Baud) != nullptr;
}

std::string SerialOpenError(const std::string& path)
{
  switch (errno) {
  case EBUSY:
    return "Serial port " + path + " is busy: another program has it open";
  case EACCES:
  case EPERM:
    return "Permission denied for serial port " + path +
           ": the user must be in the dialout group (log in again after adding)";
  case ENOENT:
  case ENODEV:
  case ENXIO:
    return "No such serial port: " + path;
  default:
    return "Serial port " + path + " cannot be opened: " + strerror(errno);
  }
}

// Raw 8N1 at the baud rate, no flow control, the modem lines ignored.
bool SetRawSerial(int fd, const BaudRate& baud)
{
  termios mode{};
  if (tcgetattr(fd, &mode) != 0)
    return false;
  cfmakeraw(&mode);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
  mode.c_cflag |= CS8 | CLOCAL | CREAD;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  return cfsetispeed(&mode, baud.Speed) == 0 && cfsetospeed(&mode, baud.Speed) == 0 &&
         tcsetattr(fd, TCSANOW, &mode) == 0;
}

int OpenSerial(const LiveSource& source, std::string& why)
{
  const int fd = open(source.Host.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = SerialOpenError(source.Host);
    return -1;
  }
  // Held exclusively, as the port is ours while it is read: another open answers EBUSY.
  ioctl(fd, TIOCEXCL);
  if (!SetRawSerial(fd, *FindBaud(source.Baud))) {
    why = "Serial port " + source.Host + " cannot be set to " + std::to_string(source.Baud) +
          " baud 8N1: " + strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// A connected (TCP) or bound (UDP) socket, blocking until then; -1 with why.
int OpenSocket(const LiveSource& source, int type, std::string& why)
{
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = type;
  hints.ai_flags = source.Host.empty() ? AI_PASSIVE : 0;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(source.Port);
  if (const int error = getaddrinfo(source.Host.empty() ? nullptr : source.Host.c_str(), port.c_str(), &hints, &found)) {
    why = "Cannot find " + source.Host + ": " + gai_strerror(error);
    return -1;
  }
  int fd = -1;
  int lastError = 0;
  for (const addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0)
      continue;
    const int done = type == SOCK_DGRAM ? bind(fd, address->ai_addr, address->ai_addrlen)
                                        : connect(fd, address->ai_addr, address->ai_addrlen);
    if (done != 0) {
      lastError = errno;
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    const char* verb = type == SOCK_DGRAM ? "Cannot listen on " : "Cannot connect to ";
    why = verb + source.Text + ": " + strerror(lastError);
  }
  return fd;
}

bool SendAll(int fd, std::string_view text)
{
  while (!text.empty()) {
    const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    text.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

int OpenNetwork(const LiveSource& source, std::string& why)
{
  const int fd = OpenSocket(source, source.Kind == LiveKind::Udp ? SOCK_DGRAM : SOCK_STREAM, why);
  if (fd < 0)
    return -1;
  if (source.Kind == LiveKind::Gpsd && !SendAll(fd, kGpsdWatch)) {
    why = "gpsd at " + source.Text + " did not take the WATCH command: " + strerror(errno);
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

} // namespace

bool IsLiveSourceText(std::string_view text)
{
  return text.starts_with("serial:") || text.starts_with("tcp://") || text.starts_with("udp://") ||
         text.starts_with("gpsd://");
}

std::optional<LiveSource> ParseLiveSource(std::string_view text)
{
  LiveSource source;
  source.Text = text;
  bool valid = false;
  if (text.starts_with("serial:")) {
    valid = ParseSerial(text.substr(7), source);
  } else if (text.starts_with("tcp://")) {
    source.Kind = LiveKind::Tcp;
    valid = ParseHostPort(text.substr(6), source, "", 0) && !source.Host.empty();
  } else if (text.starts_with("udp://")) {
    source.Kind = LiveKind::Udp;
    valid = text.substr(6).starts_with(':') && ParseHostPort(text.substr(6), source, "", 0);
  } else if (text.starts_with("gpsd://")) {
    source.Kind = LiveKind::Gpsd;
    valid = ParseHostPort(text.substr(7), source, "localhost", kGpsdPort);
  }
  return valid ? std::optional(std::move(source)) : std::nullopt;
}

std::vector<int> SerialBaudRates()
{
  std::vector<int> rates;
  for (const BaudRate& baud : kBaudRates)
    rates.push_back(baud.Rate);
  return rates;
}

int OpenLiveSource(const LiveSource& source, std::string& why)
{
  return source.Kind == LiveKind::Serial ? OpenSerial(source, why) : OpenNetwork(source, why);
}
