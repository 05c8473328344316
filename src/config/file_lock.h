#pragma once
// An advisory lock that programs saving one file take around reading, merging and replacing
// it. The file itself is replaced by a rename, so a lock on it would not outlast the first
// save: the lock is on a file beside it, path + ".lock", which exists only while held.

#include <string>

class FileLock {
public:
  // Waits until the lock is held; false Held(), with the reason in the last error, when the
  // lock file cannot be made or locked.
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return m_fd >= 0; }

private:
  std::string m_lockPath;
  int m_fd = -1;
};
