#pragma once
// Live sources for tests, on 127.0.0.1 only: a TCP server that gives each connection its text
// in turn (as a receiver or a caster does; as gpsd does once asked with WATCH), a listener the
// test itself accepts on and writes to, and UDP datagrams sent to a port once something
// listens there.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace loopback {

inline sockaddr_in LocalAddress(int port)
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

inline int BoundPort(int fd)
{
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// A port of 127.0.0.1 free a moment ago.
inline int FreePort(int type)
{
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in address = LocalAddress(0);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const int port = BoundPort(fd);
  close(fd);
  return port;
}

// The text of each connection in turn: all but the last are closed once written; the last
// stays open until the server goes. With the gpsd command given, each connection first
// reads a line and sends nothing unless it is that command.
class TcpFeed {
public:
  explicit TcpFeed(std::vector<std::string> texts, std::string command = "")
      : m_texts(std::move(texts)), m_command(std::move(command))
  {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LocalAddress(0);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 4) != 0)
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    m_port = BoundPort(m_listener);
    m_thread = std::thread([this] { Serve(); });
  }
  ~TcpFeed()
  {
    m_closing = true;
    m_thread.join();
    close(m_listener);
  }
  TcpFeed(const TcpFeed&) = delete;
  TcpFeed& operator=(const TcpFeed&) = delete;

  int Port() const { return m_port; }
  int Connections() const { return m_connections; }

private:
  // Waits for the listener or the connection to be ready, in short steps, while the test runs.
  bool WaitReady(int fd)
  {
    pollfd ready{fd, POLLIN, 0};
    while (!m_closing)
      if (poll(&ready, 1, 10) > 0)
        return true;
    return false;
  }

  bool CommandHeard(int fd)
  {
    std::string heard;
    char byte = 0;
    while (heard.find('\n') == heard.npos && WaitReady(fd) && read(fd, &byte, 1) == 1)
      heard += byte;
    return heard == m_command;
  }

  void Serve()
  {
    for (size_t i = 0; i < m_texts.size() && WaitReady(m_listener); ++i) {
      const int fd = accept(m_listener, nullptr, nullptr);
      ++m_connections;
      if (m_command.empty() || CommandHeard(fd))
        send(fd, m_texts[i].data(), m_texts[i].size(), MSG_NOSIGNAL);
      if (i + 1 == m_texts.size())
        while (!m_closing)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      close(fd);
    }
  }

  std::vector<std::string> m_texts;
  std::string m_command;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<int> m_connections{0};
  std::atomic<bool> m_closing{false};
  std::thread m_thread;
};

// A TCP port of 127.0.0.1 whose connections the test accepts and writes to itself, in its own
// thread, a piece at a time.
class Listener {
public:
  explicit Listener(int backlog = 4)
  {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LocalAddress(0);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_fd, backlog) != 0)
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
  }
  ~Listener() { close(m_fd); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::string Source() const { return "tcp://127.0.0.1:" + std::to_string(BoundPort(m_fd)); }
  int Port() const { return BoundPort(m_fd); }
  // The next connection made, or -1 after a second without one.
  int Accept()
  {
    pollfd ready{m_fd, POLLIN, 0};
    return poll(&ready, 1, 1000) > 0 ? accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  }

private:
  int m_fd = -1;
};

// True once something has bound the UDP port (it can no longer be bound here).
inline bool UdpPortTaken(int port)
{
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address = LocalAddress(port);
  const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
  close(fd);
  return taken;
}

// Sends each datagram to the port once it is listened on, from a thread, paced so that the
// receiver's buffer never overflows.
class UdpFeed {
public:
  UdpFeed(int port, std::vector<std::string> datagrams)
      : m_thread([port, datagrams = std::move(datagrams)] {
          for (int tries = 0; tries < 400 && !UdpPortTaken(port); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          const int fd = socket(AF_INET, SOCK_DGRAM, 0);
          const sockaddr_in address = LocalAddress(port);
          for (size_t i = 0; i < datagrams.size(); ++i) {
            sendto(fd, datagrams[i].data(), datagrams[i].size(), 0, reinterpret_cast<const sockaddr*>(&address),
                   sizeof address);
            if (i % 64 == 63)
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          close(fd);
        })
  {
  }
  ~UdpFeed() { m_thread.join(); }
  UdpFeed(const UdpFeed&) = delete;
  UdpFeed& operator=(const UdpFeed&) = delete;

private:
  std::thread m_thread;
};

} // namespace loopback
