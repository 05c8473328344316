#include "file_bytes.h"

#include "support/error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps errno as the last error and closes the descriptor.
bool FailWithErrno(int fd)
{
  const int code = errno;
  if (fd >= 0)
    close(fd);
  SetLastErrorCode(code);
  return false;
}

bool WriteAll(int fd, std::string_view bytes)
{
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written == 0)
      errno = EIO;
    if (written <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file beside path that nobody else is writing; the name goes into tempPath.
int CreateTempBeside(const std::string& path, std::string& tempPath)
{
  const std::string stem = path + ".tmp" + std::to_string(getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = stem + std::to_string(attempt);
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// The file a path names in the end: a symbolic link (say, into a dotfiles folder) stays a
// link and its target gets the new contents.
std::string FinalTarget(const char* path)
{
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr)
    return path;
  std::string target(resolved);
  free(resolved);
  return target;
}

// The new file keeps the old one's permissions, so a private settings file stays private.
bool KeepPermissions(int fd, const std::string& target)
{
  struct stat old;
  return stat(target.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

bool ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes)
{
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return FailWithErrno(fd);
  // A folder, a pipe or a device never ends as a settings file would.
  struct stat status;
  if (fstat(fd, &status) != 0)
    return FailWithErrno(fd);
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return FailWithErrno(fd);
  }
  bytes.clear();
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      return FailWithErrno(fd);
    if (count == 0)
      break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  close(fd);
  return true;
}

bool ReplaceFileContents(const char* path, std::string_view bytes)
{
  const std::string target = FinalTarget(path);
  std::string tempPath;
  const int fd = CreateTempBeside(target, tempPath);
  if (fd < 0)
    return FailWithErrno(fd);
  if (!KeepPermissions(fd, target) || !WriteAll(fd, bytes) || fsync(fd) != 0) {
    FailWithErrno(fd);
    unlink(tempPath.c_str());
    return false;
  }
  if (close(fd) != 0 || rename(tempPath.c_str(), target.c_str()) != 0) {
    FailWithErrno(-1);
    unlink(tempPath.c_str());
    return false;
  }
  return true;
}
