#include "file_lock.h"

#include "support/error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool LockWaiting(int fd)
{
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR)
      return false;
  return true;
}

// The holder before may have removed the file while this one waited for it.
bool StillNamed(int fd, const std::string& path)
{
  struct stat held;
  struct stat named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
         && held.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const std::string& path) : m_lockPath(path + ".lock")
{
  for (;;) {
    const int fd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || !LockWaiting(fd)) {
      SetLastErrorCode(errno);
      if (fd >= 0)
        close(fd);
      return;
    }
    if (StillNamed(fd, m_lockPath)) {
      m_fd = fd;
      return;
    }
    close(fd);
  }
}

// Removed while still held, so whoever waits on it sees it gone and makes a new one.
FileLock::~FileLock()
{
  if (m_fd < 0)
    return;
  HSaveError keep; // the save's own outcome stands
  unlink(m_lockPath.c_str());
  close(m_fd);
}
