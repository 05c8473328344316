#include "file_bytes.h"

#include "support/error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file being written, which SIGTERM or SIGINT removes: the handler reads only
// this buffer, made before any file, and the flag.
char g_tempPath[PATH_MAX];
std::atomic<bool> g_tempNamed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

constexpr int kCleanedUpSignals[] = {SIGTERM, SIGINT};

// Removes the temporary file, then lets the signal end the program as it would have (the
// handler was installed with SA_RESETHAND, so the signal's action is the default again).
void RemoveTempAndEnd(int signal)
{
  if (g_tempNamed.load())
    unlink(g_tempPath);
  raise(signal);
}

// While it lives, SIGTERM and SIGINT remove the temporary file it was told of before they end
// the program. A signal the program ignores or handles itself is left alone. One temporary
// file at a time: files are written from the main thread.
class TempFileGuard {
public:
  TempFileGuard()
  {
    struct sigaction cleanup {};
    cleanup.sa_handler = RemoveTempAndEnd;
    cleanup.sa_flags = SA_RESETHAND;
    sigemptyset(&cleanup.sa_mask);
    for (size_t i = 0; i < std::size(kCleanedUpSignals); ++i) {
      struct sigaction& previous = m_previous[i];
      m_installed[i] = sigaction(kCleanedUpSignals[i], nullptr, &previous) == 0 &&
                       (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL &&
                       sigaction(kCleanedUpSignals[i], &cleanup, nullptr) == 0;
    }
  }
  ~TempFileGuard()
  {
    Forget();
    for (size_t i = 0; i < std::size(kCleanedUpSignals); ++i) {
      if (m_installed[i])
        sigaction(kCleanedUpSignals[i], &m_previous[i], nullptr);
    }
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  // Named before the file is made, so that no moment leaves it behind; forgotten when the
  // name turns out to be another's.
  void Name(const std::string& path)
  {
    Forget();
    if (path.size() >= sizeof g_tempPath)
      return;
    memcpy(g_tempPath, path.c_str(), path.size() + 1);
    g_tempNamed = true;
  }
  void Forget() { g_tempNamed = false; }

private:
  struct sigaction m_previous[std::size(kCleanedUpSignals)] {};
  bool m_installed[std::size(kCleanedUpSignals)] = {};
};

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

// Writes as WriteAll does, the descriptor waiting for room again.
bool WriteBlocking(int fd, std::string_view bytes)
{
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
}

// The longest name the folder of path takes.
std::size_t NameLimit(const std::string& folder)
{
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The name's first bytes, at most length of them, not ending inside a UTF-8 character.
std::string CutName(const std::string& name, std::size_t length)
{
  if (name.size() <= length)
    return name;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    --length;
  return name.substr(0, length);
}

// A new file beside path that nobody else is writing; the name goes into tempPath and to the
// guard. It is the target's name, cut where the suffix would take it past the folder's name
// limit, so any name the folder takes can be written.
int CreateTempBeside(const std::string& path, std::string& tempPath, TempFileGuard& guard)
{
  const std::size_t nameStart = path.rfind('/') + 1; // 0 without a folder
  const std::string folder = path.substr(0, nameStart);
  const std::string name = path.substr(nameStart);
  const std::size_t limit = NameLimit(folder);
  const std::string stem = ".tmp" + std::to_string(getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = stem + std::to_string(attempt);
    tempPath = folder + CutName(name, limit - std::min(limit, suffix.size())) + suffix;
    guard.Name(tempPath);
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
    guard.Forget();
  }
  return -1;
}

// Why no new file can be made beside target: the folder is named, as the cause even where the
// target itself may be written (a folder that takes no new files fails with "No such file or
// directory", which would say nothing true). A folder that does not exist keeps the system's
// word for it.
bool FailToCreateBeside(const std::string& target)
{
  const int code = errno;
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  char* shown = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (shown == nullptr) {
    SetLastErrorCode(code);
    return false;
  }
  const std::string reason = code == ENOENT ? "the folder takes no new files" : ErrorText(code);
  SetErrorText("Cannot create a file in %s: %s", shown, reason.c_str());
  free(shown);
  return false;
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

// A folder, pipe or device in place of a file: it is left as it is.
bool RefuseNode(const struct stat& status)
{
  if (S_ISDIR(status.st_mode))
    SetLastErrorCode(EISDIR);
  else
    SetErrorText("Not a regular file");
  return false;
}

// rename without replacing: the kernel's flag, or a check just before where a file system
// lacks it.
int RenameWithoutReplacing(const char* from, const char* to)
{
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL)
    return -1;
  struct stat status;
  if (lstat(to, &status) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from, to);
}

bool WriteStandardOutput(std::string_view bytes)
{
  errno = 0;
  if (fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && fflush(stdout) == 0)
    return true;
  const int code = errno != 0 ? errno : EIO;
  clearerr(stdout); // the failure is the caller's to report, not the stream's
  SetLastErrorCode(code);
  return false;
}

} // namespace

bool ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return FailWithErrno(fd);
  // A folder, a pipe or a device never ends as a file to be read whole would.
  struct stat status;
  if (fstat(fd, &status) != 0)
    return FailWithErrno(fd);
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return FailWithErrno(fd);
  }
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    errno = EFBIG;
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
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<std::size_t>(count) > maxBytes) {
      errno = EFBIG;
      return FailWithErrno(fd);
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  close(fd);
  return true;
}

bool ReplaceFileContents(const char* path, std::string_view bytes)
{
  const std::string target = FinalTarget(path);
  struct stat status;
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    return RefuseNode(status);
  std::string tempPath;
  TempFileGuard guard;
  const int fd = CreateTempBeside(target, tempPath, guard);
  if (fd < 0)
    return FailToCreateBeside(target);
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

bool NamesStandardOutput(const char* path)
{
  return strcmp(path, "-") == 0 || strcmp(path, "/dev/stdout") == 0;
}

bool WriteOutputFile(const char* path, std::string_view bytes)
{
  if (NamesStandardOutput(path))
    return WriteStandardOutput(bytes);
  struct stat status;
  if (stat(path, &status) != 0 || S_ISREG(status.st_mode))
    return ReplaceFileContents(path, bytes);
  if (S_ISDIR(status.st_mode))
    return RefuseNode(status);
  if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode)) {
    SetErrorText("Not a file, pipe or character device");
    return false;
  }
  // A pipe or a device takes the bytes as they come: there is nothing to replace. Opening a
  // pipe that nobody reads would wait for a reader without end: it fails at once instead.
  const int fd = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO && S_ISFIFO(status.st_mode)) {
    SetErrorText("No reader on the pipe");
    return false;
  }
  if (fd < 0 || !WriteBlocking(fd, bytes))
    return FailWithErrno(fd);
  return close(fd) == 0 || FailWithErrno(-1);
}

bool MoveToFreeName(const char* path, const std::string& newName, std::string& moved)
{
  for (int number = 0; number < 1000; ++number) {
    moved = number == 0 ? newName : newName + "." + std::to_string(number);
    if (RenameWithoutReplacing(path, moved.c_str()) == 0)
      return true;
    if (errno != EEXIST)
      break;
  }
  moved.clear();
  return FailWithErrno(-1);
}
