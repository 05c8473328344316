/*
 * Turns source text into a LiveSource and opens it as a non-blocking descriptor. ParseLiveSource
 * picks the kind by scheme and fills host, port and baud through ParseSerial or ParseHostPort.
 * OpenLiveSource then opens a serial port exclusive and raw, or opens a socket through OpenSocket,
 * which tries each looked-up address until one binds or connects. A TCP connect that does not
 * settle at once is left in flight and reported through connecting; the caller later settles it
 * with FinishConnecting once the descriptor is writable, or reports ConnectTimedOut. gpsd gets its
 * WATCH command as soon as the connection is made, on either path.
 */
#include "live_source.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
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
// Only these rates parse, so a source from ParseLiveSource finds its speed here.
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
  // The whole text must be the number: empty text, a trailing character as in "12a", or a value
  // outside int gives none.
  if (text.empty() || error != std::errc() || last != end)
    return std::nullopt;
  return value;
}

// "HOST:PORT" into the source; an empty host or port takes the default given.
bool ParseHostPort(std::string_view text, LiveSource& source, std::string_view defaultHost, int defaultPort)
{
  // The last colon splits the text, so "host:10110" gives host and port. Text without a colon is
  // all host, with an empty port.
  const size_t colon = text.rfind(':');
  const std::string_view host = text.substr(0, colon);
  const std::string_view port = colon == text.npos ? std::string_view() : text.substr(colon + 1);
  source.Host = host.empty() ? defaultHost : host;
  const std::optional<int> number = port.empty() && defaultPort != 0 ? defaultPort : ParseNumber(port);
  source.Port = number.value_or(0);
  // Valid ports are 1 to 65535, but a parsed port is stored even when it is out of range.
  return number && *number > 0 && *number < 65536;
}

bool ParseSerial(std::string_view text, LiveSource& source)
{
  const size_t query = text.find('?');
  source.Host = text.substr(0, query);
  source.Baud = kDefaultBaud;
  if (query != text.npos) {
    const std::string_view option = text.substr(query + 1);
    // baud= is the only option accepted.
    if (!option.starts_with("baud="))
      return false;
    source.Baud = ParseNumber(option.substr(5)).value_or(0);
  }
  // Kind stays the default Serial. A baud outside kBaudRates, including an unparsed one (0), makes
  // the text invalid.
  return !source.Host.empty() && FindBaud(source.Baud) != nullptr;
}

std::string SerialOpenError(const std::string& path)
{
  // Reads errno, so it must be called straight after the failing open.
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
  // Sets one stop bit, no parity and no hardware flow control; CLOCAL ignores the modem lines and
  // CREAD enables the receiver.
  mode.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
  mode.c_cflag |= CS8 | CLOCAL | CREAD;
  // Software flow control is off, so XON and XOFF bytes pass through as data.
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  return cfsetispeed(&mode, baud.Speed) == 0 && cfsetospeed(&mode, baud.Speed) == 0 &&
         tcsetattr(fd, TCSANOW, &mode) == 0;
}

std::string ConnectError(const LiveSource& source, int type, int error)
{
  const char* verb = type == SOCK_DGRAM ? "Cannot listen on " : "Cannot connect to ";
  return verb + source.Text + ": " + strerror(error);
}

int OpenSerial(const LiveSource& source, std::string& why)
{
  // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps open and
  // later reads from waiting.
  const int fd = open(source.Host.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = SerialOpenError(source.Host);
    return -1;
  }
  // Held exclusively, as the port is ours while it is read: another open answers EBUSY.
  ioctl(fd, TIOCEXCL);
  // Precondition: Baud is one of kBaudRates, as ParseSerial requires, so FindBaud finds it.
  if (!SetRawSerial(fd, *FindBaud(source.Baud))) {
    why = "Serial port " + source.Host + " cannot be set to " + std::to_string(source.Baud) +
          " baud 8N1: " + strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// The socket's pending error once its connection is settled; EINPROGRESS while it is not.
int ConnectResult(int fd, int waitMs)
{
  pollfd ready{fd, POLLOUT, 0};
  // With waitMs 0 the poll only looks; a socket not yet ready reads as still in progress.
  if (poll(&ready, 1, waitMs) <= 0)
    return EINPROGRESS;
  int error = 0;
  socklen_t size = sizeof error;
  // SO_ERROR holds the connect's outcome: 0 when the connection was made, ECONNREFUSED when it was
  // refused.
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

// Binds a UDP socket, or starts a TCP connection: an address that answers at once (a local
// one) is settled here, so that a refusal moves on to the next address and is known at once;
// a remote one stays in flight (connecting). 0, or the error.
int Attach(int fd, const addrinfo& address, int type, bool& connecting)
{
  if (type == SOCK_DGRAM)
    return bind(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
  if (connect(fd, address.ai_addr, address.ai_addrlen) == 0)
    return 0;
  if (errno != EINPROGRESS)
    return errno;
  // Checks, without waiting, whether the connect has already settled; only an unsettled one is
  // left in flight.
  const int result = ConnectResult(fd, 0);
  connecting = result == EINPROGRESS;
  return connecting ? 0 : result;
}

// A non-blocking socket, bound (UDP) or connected or connecting (TCP); -1 with why. The name
// lookup itself blocks: numeric addresses and local names answer at once.
int OpenSocket(const LiveSource& source, int type, std::string& why, bool& connecting)
{
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = type;
  // With no host, AI_PASSIVE yields the any-address, so UDP's empty host binds every interface.
  hints.ai_flags = source.Host.empty() ? AI_PASSIVE : 0;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(source.Port);
  if (const int error = getaddrinfo(source.Host.empty() ? nullptr : source.Host.c_str(), port.c_str(), &hints, &found)) {
    why = "Cannot find " + source.Host + ": " + gai_strerror(error);
    return -1;
  }
  int fd = -1;
  int lastError = 0;
  // The loop ends at the first address that binds, connects or is connecting; lastError keeps the
  // last failure for the message.
  for (const addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
    if (fd < 0)
      continue;
    // Reset for each address so that a flag from a failed address does not carry over.
    connecting = false;
    lastError = Attach(fd, *address, type, connecting);
    if (lastError != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0)
    why = ConnectError(source, type, lastError);
  return fd;
}

bool SendAll(int fd, std::string_view text)
{
  while (!text.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE; after a short send, the
    // rest is sent again.
    const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    text.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// gpsd relays nothing until asked. The command is short: a new connection's buffer takes it.
bool AskGpsd(const LiveSource& source, int fd, std::string& why)
{
  // Only gpsd is asked; other kinds succeed without sending anything.
  if (source.Kind != LiveKind::Gpsd || SendAll(fd, kGpsdWatch))
    return true;
  why = "gpsd at " + source.Text + " did not take the WATCH command: " + strerror(errno);
  return false;
}

int OpenNetwork(const LiveSource& source, std::string& why, bool& connecting)
{
  const int fd = OpenSocket(source, source.Kind == LiveKind::Udp ? SOCK_DGRAM : SOCK_STREAM, why, connecting);
  // A connection still in flight is asked later, in FinishConnecting.
  if (fd >= 0 && !connecting && !AskGpsd(source, fd, why)) {
    close(fd);
    return -1;
  }
  return fd;
}

} // namespace

bool IsLiveSourceText(std::string_view text)
{
  // Only the scheme is checked; the rest of the text may still fail ParseLiveSource.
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
    // TCP needs both a host and a port, with no defaults.
    valid = ParseHostPort(text.substr(6), source, "", 0) && !source.Host.empty();
  } else if (text.starts_with("udp://")) {
    source.Kind = LiveKind::Udp;
    // UDP needs an empty host, as in ":PORT", meaning every local address.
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

int OpenLiveSource(const LiveSource& source, std::string& why, bool& connecting)
{
  connecting = false;
  // A serial port never leaves connecting set.
  return source.Kind == LiveKind::Serial ? OpenSerial(source, why) : OpenNetwork(source, why, connecting);
}

bool FinishConnecting(const LiveSource& source, int fd, std::string& why)
{
  // Called once the descriptor is writable, so a zero-wait check sees the settled result.
  const int result = ConnectResult(fd, 0);
  if (result != 0) {
    why = ConnectError(source, SOCK_STREAM, result);
    return false;
  }
  return AskGpsd(source, fd, why);
}

std::string ConnectTimedOut(const LiveSource& source)
{
  // Reuses the TCP connect message with the text for ETIMEDOUT.
  return ConnectError(source, SOCK_STREAM, ETIMEDOUT);
}
