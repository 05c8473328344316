#pragma once
// Receivers read while they run: a serial port, NMEA over TCP, NMEA datagrams over UDP, or
// gpsd's relayed NMEA. Each is a plain file descriptor (termios, sockets) rather than a Qt
// device: one implementation serves the batch tool, which starts without Qt, and the window,
// which can watch the same descriptor with a socket notifier; and no serial-port library is
// needed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LiveKind { Serial, Tcp, Udp, Gpsd };

struct LiveSource {
  LiveKind Kind = LiveKind::Serial;
  std::string Host; // the device's path for a serial port; empty for UDP (any address)
  int Port = 0;
  int Baud = 0; // serial ports only
  std::string Text; // as the user wrote it, for messages
};

// True when the text names a live source by its scheme (serial:, tcp://, udp://, gpsd://)
// rather than a log file.
bool IsLiveSourceText(std::string_view text);
// "serial:/dev/ttyACM0?baud=115200" (baud 4800..921600, 9600 unless given), "tcp://HOST:PORT",
// "udp://:PORT", "gpsd://HOST:PORT" (localhost:2947 unless given); none for any other text.
std::optional<LiveSource> ParseLiveSource(std::string_view text);
// The baud rates a serial source may name, slowest first.
std::vector<int> SerialBaudRates();

// Opens the source for reading without waiting: a non-blocking descriptor, a serial port raw at
// 8N1 and its baud, gpsd asked to relay NMEA. A TCP connection to a remote host may still be in
// flight (connecting): once the descriptor is writable, FinishConnecting settles it. -1 when the
// source cannot be opened, with one sentence saying why.
int OpenLiveSource(const LiveSource& source, std::string& why, bool& connecting);
// The connection in flight on fd turned writable: true when it was made (and gpsd asked);
// false with why.
bool FinishConnecting(const LiveSource& source, int fd, std::string& why);
// Why a connection that did not settle in time failed.
std::string ConnectTimedOut(const LiveSource& source);
