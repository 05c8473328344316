#pragma once
// A named pipe fed by a thread of the test: the writer opens it once a reader does, writes the
// text, then closes, stays open and silent until Close, or writes the text again and again
// until the reader goes (an endless stream).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class PipeWriter {
public:
  enum class After { Close, StaySilent, Repeat };

  PipeWriter(std::string path, std::string text, After after)
      : m_path(std::move(path)), m_text(std::move(text)), m_after(after)
  {
    if (mkfifo(m_path.c_str(), 0600) != 0)
      ADD_FAILURE() << "mkfifo failed for " << m_path;
    m_thread = std::thread([this] { Run(); });
  }
  ~PipeWriter() { Close(); }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  // Ends the writing and waits for the thread; a writer still waiting for a reader is let go.
  void Close()
  {
    if (!m_thread.joinable())
      return;
    {
      std::lock_guard lock(m_mutex);
      m_closing = true;
    }
    m_changed.notify_all();
    // A reader that comes and goes: the writer's open returns and its writes fail.
    if (const int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK); fd >= 0)
      close(fd);
    m_thread.join();
  }
  // Bytes written so far.
  std::uint64_t Written() const { return m_written; }

private:
  // An endless stream ends here all the same, should the reader never stop.
  static constexpr std::uint64_t kRepeatCap = std::uint64_t{256} << 20;

  void Run()
  {
    // A reader that goes makes write fail (EPIPE) rather than end the test program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const int fd = open(m_path.c_str(), O_WRONLY);
    if (fd < 0)
      return;
    do {
      if (!WriteText(fd))
        break;
    } while (m_after == After::Repeat && !Closing() && m_written < kRepeatCap);
    if (m_after == After::StaySilent) {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return m_closing; });
    }
    close(fd);
  }
  bool WriteText(int fd)
  {
    for (size_t at = 0; at < m_text.size();) {
      const ssize_t written = write(fd, m_text.data() + at, m_text.size() - at);
      if (written <= 0)
        return false;
      at += static_cast<size_t>(written);
      m_written += static_cast<std::uint64_t>(written);
    }
    return true;
  }
  bool Closing()
  {
    std::lock_guard lock(m_mutex);
    return m_closing;
  }

  std::string m_path;
  std::string m_text;
  After m_after;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_closing = false;
  std::atomic<std::uint64_t> m_written{0};
  std::thread m_thread;
};
