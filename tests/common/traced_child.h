#pragma once
// A child process run under ptrace, so that a test can stop it at the entry of a system call:
// a signal sent there reaches the child at a known point of its work, every time.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class TracedChild {
public:
  // Forks a child that stops at once, then runs work (which may exec) and exits 0.
  explicit TracedChild(const std::function<void()>& work) : m_pid(fork())
  {
    if (m_pid == 0) {
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 && raise(SIGSTOP) == 0)
        work();
      _exit(0);
    }
    int status = 0;
    m_traced = m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid && WIFSTOPPED(status) &&
               ptrace(PTRACE_SETOPTIONS, m_pid, nullptr,
                      PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) == 0;
  }
  ~TracedChild()
  {
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  TracedChild(const TracedChild&) = delete;
  TracedChild& operator=(const TracedChild&) = delete;

  // False where the system permits no tracing (a sandbox without ptrace): the test skips then.
  bool Traced() const { return m_traced; }

  // Runs the child to the entry of its next call of the system call; false when it ended
  // first. Signals the child gets on the way are passed on.
  bool RunToSyscall(long number)
  {
    int passOn = 0;
    while (m_traced && !m_ended) {
      int status = 0;
      if (ptrace(PTRACE_SYSCALL, m_pid, nullptr, passOn) != 0 || waitpid(m_pid, &status, 0) != m_pid)
        return false;
      passOn = 0;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        m_ended = true;
        m_status = status;
      } else if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        __ptrace_syscall_info info{};
        ptrace(PTRACE_GET_SYSCALL_INFO, m_pid, sizeof info, &info);
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == static_cast<unsigned long>(number))
          return true;
      } else if (status >> 16 == 0) {
        passOn = WSTOPSIG(status); // a signal, not a ptrace event such as the exec
      }
    }
    return false;
  }
  // Sends the signal, lets the child go on untraced and waits for its end: its wait status.
  int SignalAndWait(int signal)
  {
    if (!m_ended) {
      kill(m_pid, signal);
      ptrace(PTRACE_DETACH, m_pid, nullptr, nullptr);
      waitpid(m_pid, &m_status, 0);
      m_ended = true;
    }
    return m_status;
  }

private:
  pid_t m_pid;
  bool m_traced = false;
  bool m_ended = false;
  int m_status = 0;
};
