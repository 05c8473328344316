/*
 * Tests the file helpers that write, read and move files. ReplaceFileContents swaps a regular
 * file's bytes through a temporary file beside it. WriteOutputFile streams to pipes and devices
 * but replaces regular files. ReadFileBytes refuses files above a size limit before reading them,
 * and MoveToFreeName picks the first unused numbered name. Failures are read back through
 * ErrorText(kErrCurrent) or LastErrorCode right after the failing call, and most tests count the
 * folder's entries to show that no temporary file stays behind.
 */
#include "config/file_bytes.h"
#include "support/error.h"
#include "common/temp_folder.h"
#include "common/traced_child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Fixture giving each test a temporary folder of its own; the entry counts below assume nothing
// else writes there.
class FileAccess : public testing::Test {
protected:
  TempFolder m_folder;
};

// The temporary file beside the target must fit the folder's name limit whenever the
// target's own name does.
TEST_F(FileAccess, ReplacesFilesWithNamesUpToTheLimitAndLeavesNoTemporaryFile)
{
  // Lengths run up to 255 bytes, the usual per-name limit of Linux file systems, so at the top
  // lengths the temporary name can be no longer than the target's own.
  for (std::size_t length : {1u, 200u, 247u, 254u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = m_folder.File(std::string(length, 'n'));
    // The first call creates the file and the second replaces an existing one, so both cases are
    // checked at each length.
    ASSERT_TRUE(ReplaceFileContents(path.c_str(), "first")) << ErrorText(kErrCurrent);
    ASSERT_TRUE(ReplaceFileContents(path.c_str(), "second")) << ErrorText(kErrCurrent);
    EXPECT_EQ(FileText(path), "second");
    // One entry means the temporary file was renamed over the target or removed.
    EXPECT_EQ(FolderEntries(m_folder.Path()).size(), 1u);
    // Removing the target keeps the count of one valid for the next length.
    fs::remove(path);
  }
}

TEST_F(FileAccess, ATemporaryNameCutForTheLimitKeepsWholeCharacters)
{
  // 127 two-byte characters: the cut must not split one.
  std::string name;
  // 127 characters of two bytes each make 254 bytes, close to the limit, so a byte-wise cut of a
  // longer temporary name would fall inside a character.
  for (int i = 0; i < 127; ++i)
    name += "\xC3\xA9";
  const std::string path = m_folder.File(name);
  ASSERT_TRUE(ReplaceFileContents(path.c_str(), "x")) << ErrorText(kErrCurrent);
  EXPECT_EQ(FileText(path), "x");
}

// What is not a regular file is never replaced by one: the node is there afterwards.
TEST_F(FileAccess, ReplaceRefusesFoldersPipesAndDevices)
{
  const std::string folder = m_folder.File("folder");
  const std::string pipe = m_folder.File("pipe");
  const std::string device = m_folder.File("device");
  fs::create_directory(folder);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A symbolic link to /dev/null: the check follows it to the character device, and the link
  // itself must survive the refused replace.
  fs::create_symlink("/dev/null", device);
  // Each node carries the exact error text expected; the pipe and the link to a device share one
  // text.
  const struct {
    std::string path;
    const char* error;
  } cases[] = {{folder, "Is a directory"}, {pipe, "Not a regular file"}, {device, "Not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(ReplaceFileContents(c.path.c_str(), "bytes"));
    EXPECT_STREQ(ErrorText(kErrCurrent), c.error);
  }
  // Every node is still in place and of its kind, and the three entries show no temporary file was
  // left.
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(FolderEntries(m_folder.Path()).size(), 3u);
}

// With a reader, a pipe takes the whole text, more than it holds at once; without one, the
// write fails at once rather than wait for a reader.
TEST_F(FileAccess, AnOutputPipeIsWrittenAsAStreamWhenItHasAReader)
{
  const std::string pipe = m_folder.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // One mebibyte is more than a pipe's buffer holds, so the writer can only finish while the loop
  // below drains it.
  const std::string text(1 << 20, 't');
  // The read end is opened first and without blocking, so the writer's open finds a reader and
  // this open does not wait for a writer.
  const int readEnd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readEnd, 0);
  bool written = false;
  std::thread writer([&] { written = WriteOutputFile(pipe.c_str(), text); });
  std::string received;
  pollfd ready{readEnd, POLLIN, 0};
  char chunk[4096];
  // Reads until the writer closes its end (read returns 0), a real error occurs, or ten seconds
  // pass with no data; EAGAIN only means the pipe was briefly empty.
  while (poll(&ready, 1, 10000) > 0) {
    const ssize_t got = read(readEnd, chunk, sizeof chunk);
    if (got == 0 || (got < 0 && errno != EAGAIN))
      break;
    // A negative count from EAGAIN is clamped to zero, so nothing is appended for it.
    received.append(chunk, static_cast<size_t>(std::max<ssize_t>(got, 0)));
  }
  writer.join();
  close(readEnd);
  // written is read only after join, so the writer thread has finished setting it.
  EXPECT_TRUE(written) << ErrorText(kErrCurrent);
  EXPECT_EQ(received, text);

  // The read end is closed now, so this write has no reader and must fail at once instead of
  // blocking.
  EXPECT_FALSE(WriteOutputFile(pipe.c_str(), "track text"));
  EXPECT_STREQ(ErrorText(kErrCurrent), "No reader on the pipe");
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(FileAccess, AnOutputDeviceIsWrittenAsAStreamAndOtherNodesAreRefused)
{
  const std::string device = m_folder.File("null");
  fs::create_symlink("/dev/null", device);
  // Writing through the link reaches the device, and the link is not replaced by a regular file.
  EXPECT_TRUE(WriteOutputFile(device.c_str(), "gone")) << ErrorText(kErrCurrent);
  EXPECT_TRUE(fs::is_symlink(device));

  // The folder itself as target is refused with the same text that ReplaceFileContents gives.
  EXPECT_FALSE(WriteOutputFile(m_folder.Path().c_str(), "x"));
  EXPECT_STREQ(ErrorText(kErrCurrent), "Is a directory");

  const std::string file = m_folder.File("out.plt");
  EXPECT_TRUE(WriteOutputFile(file.c_str(), "plain")) << ErrorText(kErrCurrent);
  EXPECT_EQ(FileText(file), "plain");
}

TEST_F(FileAccess, StandardOutputHasTwoNames)
{
  // Only these exact names match; another spelling of the same path or another standard stream
  // does not.
  EXPECT_TRUE(NamesStandardOutput("-"));
  EXPECT_TRUE(NamesStandardOutput("/dev/stdout"));
  EXPECT_FALSE(NamesStandardOutput("./-"));
  EXPECT_FALSE(NamesStandardOutput("/dev/stderr"));
}

TEST_F(FileAccess, AFileLargerThanTheLimitIsRefusedBeforeItIsRead)
{
  const std::string sparse = m_folder.File("sparse");
  WriteFileBytes(sparse, {1, 2, 3});
  // truncate grows the file to two gibibytes of holes, so its size is large while its contents
  // take almost no disk, and the refusal must come from the size alone.
  ASSERT_EQ(truncate(sparse.c_str(), std::int64_t{2} << 30), 0); // two gigabytes of holes
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(ReadFileBytes(sparse.c_str(), bytes, 16 << 20));
  EXPECT_EQ(LastErrorCode(), EFBIG);
  // The output vector stays empty when the file is refused.
  EXPECT_TRUE(bytes.empty());

  const std::string small = m_folder.File("small");
  WriteFileBytes(small, {1, 2, 3});
  // The limit is inclusive: three bytes fail with a limit of 2 and load with a limit of 3.
  EXPECT_FALSE(ReadFileBytes(small.c_str(), bytes, 2));
  EXPECT_TRUE(ReadFileBytes(small.c_str(), bytes, 3));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(FileAccess, MovingToAFreeNameNeverReplacesAFile)
{
  const std::string path = m_folder.File("a.hcfg");
  const std::string expected[] = {"a.hcfg.damaged", "a.hcfg.damaged.1", "a.hcfg.damaged.2"};
  std::string moved;
  // Each round writes a one-byte file holding its round number, so the later loop can tell which
  // move produced which name.
  for (std::uint8_t i = 0; i < 3; ++i) {
    WriteFileBytes(path, {i});
    // The first move takes the base name; later ones get .1 and .2 because the earlier names are
    // already taken.
    ASSERT_TRUE(MoveToFreeName(path.c_str(), path + ".damaged", moved)) << ErrorText(kErrCurrent);
    EXPECT_EQ(moved, m_folder.File(expected[i]));
    EXPECT_FALSE(fs::exists(path));
  }
  for (std::uint8_t i = 0; i < 3; ++i)
    EXPECT_EQ(FileBytes(m_folder.File(expected[i])), std::vector<std::uint8_t>{i});
  // A missing source fails with the system's own ENOENT.
  EXPECT_FALSE(MoveToFreeName(m_folder.File("missing").c_str(), m_folder.File("x"), moved));
  EXPECT_EQ(LastErrorCode(), ENOENT);
}

// SIGTERM or SIGINT while a file is written removes the temporary file and still ends the
// program by that signal; a signal the program ignores lets the write finish. The child is
// stopped as it syncs the complete temporary file, and signalled there.
TEST_F(FileAccess, ASignalDuringTheWriteLeavesNoTemporaryFile)
{
  const std::string target = m_folder.File("track.plt");
  const std::string bytes(1 << 20, 'x');
  const struct {
    int signal;
    bool ignored;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGINT, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? " ignored" : ""));
    // Each case starts from a short target, so a kept old file is easy to recognise.
    std::ofstream(target) << "earlier";
    TracedChild child([&] {
      if (c.ignored)
        signal(c.signal, SIG_IGN);
      WriteOutputFile(target.c_str(), bytes);
    });
    // Without ptrace the child cannot be stopped at fsync, so the test is skipped.
    if (!child.Traced())
      GTEST_SKIP() << "this system permits no ptrace";
    ASSERT_TRUE(child.RunToSyscall(SYS_fsync));
    const std::vector<std::string> during = FolderEntries(m_folder.Path());
    // At the fsync stop there are two entries: the target and the temporary file, which is
    // whichever name is not track.plt.
    ASSERT_EQ(during.size(), 2u);
    const std::string temporary = m_folder.File(during[0] == "track.plt" ? during[1] : during[0]);
    // The full size shows the stop came after the whole text was written, so the signal arrives
    // while the temporary file exists in full.
    EXPECT_EQ(fs::file_size(temporary), bytes.size());

    const int status = child.SignalAndWait(c.signal);
    if (c.ignored) {
      // With the signal ignored the write completes: the child exits 0 and the target holds the
      // new text.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(FileText(target), bytes);
    } else {
      // Otherwise the exit status must still name the same signal, and the target keeps its
      // earlier text.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
      EXPECT_EQ(FileText(target), "earlier");
    }
    // In every case only the target remains in the folder.
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"track.plt"});
  }
}

// The error of ReplaceFileContents in a child that drops root's rights, which pass over a
// folder's mode.
std::string ReplaceErrorAsNobody(const std::string& path)
{
  // The pipe carries the child's error text back, since after fork the child's memory is separate.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string error = "unexpected success";
    // Group before user, because after setuid gives up root, setgid could no longer change the
    // group. When not running as root no change is made and the call runs with the current rights.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      error = "cannot drop root's rights";
    else if (!ReplaceFileContents(path.c_str(), "new"))
      error = ErrorText(kErrCurrent);
    (void)!write(pipeEnds[1], error.data(), error.size());
    // _exit skips the atexit handlers and stdio flushes that the forked child shares with the test
    // process.
    _exit(0);
  }
  // Closing the parent's write end lets read return 0 once the child exits; with it open, the loop
  // would never end.
  close(pipeEnds[1]);
  std::string error;
  char chunk[256];
  for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
    error.append(chunk, static_cast<size_t>(got));
  close(pipeEnds[0]);
  // Reaps the child so it does not stay as a zombie.
  waitpid(child, nullptr, 0);
  return error;
}

// A replace that cannot make its new file beside the target names the folder as the cause:
// the target itself may be writable, and a folder that takes no new files says "No such file
// or directory" otherwise.
TEST_F(FileAccess, AFolderThatTakesNoNewFileIsNamedInTheError)
{
  // /proc takes no new files, so no temporary file can be made beside /proc/version, and the
  // message names the folder.
  EXPECT_FALSE(ReplaceFileContents("/proc/version", "new"));
  EXPECT_STREQ(ErrorText(kErrCurrent), "Cannot create a file in /proc: the folder takes no new files");

  const std::string folder = m_folder.File("read-only");
  const std::string writable = folder + "/track.plt";
  fs::create_directory(folder);
  std::ofstream(writable) << "earlier";
  // The target is writable by anyone, so only the folder's mode can stop the replace.
  fs::permissions(writable, fs::perms::all);
  const fs::perms readAndList = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  // No one has write permission on the folder, so no new entry can be created in it.
  fs::permissions(folder, readAndList);
  // Group and others get search rights on the test folder, so the user without root can reach the
  // inner folder.
  fs::permissions(m_folder.Path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  const std::string error = ReplaceErrorAsNobody(writable);
  // Write permission is given back before the skip and the checks, so the temporary folder can
  // still be removed afterwards.
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  if (error == "cannot drop root's rights")
    GTEST_SKIP() << "root here cannot become another user";
  // canonical gives the resolved folder path, which is the form the message is expected to
  // contain.
  EXPECT_EQ(error, "Cannot create a file in " + fs::canonical(folder).string() + ": Permission denied");
  EXPECT_EQ(FileText(writable), "earlier");
}

} // namespace
