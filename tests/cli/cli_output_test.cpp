/*
 * End-to-end checks of where trackel-cli writes its output: standard output, named pipes, devices,
 * folders, a folder that takes no new files, a long name, a file size limit, the loaded log
 * itself, and a signal in the middle of a save. Each test gets a fresh TempFolder from the
 * CliOutput fixture. It compares a written track with export-small.plt through Golden, or looks
 * for an error text that starts with kSavedError and the target. FolderEntries counts show that no
 * temporary file is left beside the target; the signal test stops the tool at fsync through
 * TracedChild.
 */
#include "cli_run.h"
#include "common/temp_folder.h"
#include "common/traced_child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_test::CliCommand;
using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;
using cli_test::RunShell;

// An export command with --interval=0 of the small fixture into the quoted target; the track it
// writes must equal Golden.
std::string ExportOf(const std::string& output)
{
  return "export --interval=0 -o '" + output + "' " + DataFile("export-small.nmea");
}

// The start of every save failure message; the target path and an "Error:" line follow it.
const std::string kSavedError = "Error save data\nFile: ";

// Gives each test its own temporary folder, m_temp, and Golden, the expected PLT text.
class CliOutput : public testing::Test {
protected:
  std::string Golden() const { return FileText(DataFile("export-small.plt")); }

  TempFolder m_temp;
};

TEST_F(CliOutput, ExportToStandardOutputStreamsTheTrack)
{
  for (const char* output : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(output);
    // Piping through cat makes standard output a pipe rather than a file, and standard error is
    // dropped, so only the track is compared.
    const RunResult run = RunShell(CliCommand(ExportOf(output)) + " 2>/dev/null | cat");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, Golden());
  }
  // The tool's own lines go to standard error then.
  const RunResult report = RunShell(CliCommand(ExportOf("-")) + " 2>&1 >/dev/null");
  // "2>&1 >/dev/null" points standard error at the captured pipe before it discards standard
  // output, so only the tool's report is read.
  EXPECT_EQ(report.output, "Good 3 of 3: no fix 0, DOP 0, GGA/RMC 0\nData: 3, Good: 3, All: 3\n"
                           "3 track points saved to file: -\n");
}

TEST_F(CliOutput, ExportToAPipeStreamsTheTrackAndLeavesThePipe)
{
  const std::string pipe = m_temp.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  // The reader runs on its own thread because opening a FIFO for reading blocks until a writer
  // opens it.
  std::thread reader([&] { received = FileText(pipe); });
  const RunResult run = RunCli(ExportOf(pipe));
  // Lets the reader go should the tool never have opened the pipe.
  if (const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
    close(fd);
  reader.join();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(received, Golden());
  EXPECT_TRUE(fs::is_fifo(pipe));
  // The only entry is the FIFO itself, so no temporary file was left beside it.
  EXPECT_EQ(FolderEntries(m_temp.Path()).size(), 1u);
}

TEST_F(CliOutput, ExportToAPipeWithoutAReaderFailsAtOnce)
{
  const std::string pipe = m_temp.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // timeout 10 turns a hang on a FIFO that no one reads into a failure instead of a stuck test.
  const RunResult run = RunShell("timeout 10 env " + CliCommand(ExportOf(pipe)) + " 2>&1");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find(kSavedError + pipe + "\nError: No reader on the pipe\n"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// A file in a folder that takes no new files cannot be replaced: the error says so.
TEST_F(CliOutput, ExportOverAFileOfAFolderThatTakesNoNewFilesNamesTheFolder)
{
  const RunResult run = RunCli(ExportOf("/proc/version"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find(kSavedError + "/proc/version\nError: Cannot create a file in /proc: the folder takes no new files\n"),
            std::string::npos)
      << run.output;
}

TEST_F(CliOutput, ExportToADeviceWritesThroughIt)
{
  const std::string device = m_temp.File("null");
  // The target is a symbolic link to /dev/null; writing through it must keep it a link and create
  // nothing next to it.
  fs::create_symlink("/dev/null", device);
  const RunResult run = RunCli(ExportOf(device));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(FolderEntries(m_temp.Path()).size(), 1u);
}

TEST_F(CliOutput, ExportToAFolderIsRefused)
{
  const std::string folder = m_temp.File("folder");
  fs::create_directory(folder);
  const RunResult run = RunCli(ExportOf(folder));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find(kSavedError + folder + "\nError: Is a directory\n"), std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(FolderEntries(m_temp.Path()).size(), 1u);
}

TEST_F(CliOutput, ExportToTheLongestNameTheFolderTakes)
{
  // A name of 254 characters: the export must succeed with it and leave that file as the only
  // entry.
  const std::string out = m_temp.File(std::string(254, 'x'));
  const RunResult run = RunCli(ExportOf(out));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(FileText(out), Golden());
  EXPECT_EQ(FolderEntries(m_temp.Path()).size(), 1u);
}

// A file size limit is a write error like any other: reported, and the earlier file and the
// folder are as they were.
TEST_F(CliOutput, ExportPastTheFileSizeLimitFailsCleanly)
{
  const std::string out = m_temp.File("track.plt");
  std::ofstream(out) << "earlier";
  const std::string log = std::string(TRACKEL_NMEA_LOG_DIR) + "/haicom-305N.log";
  // ulimit -f 1 caps the size of files the shell's children may write, so exporting the real log
  // fails with "File too large".
  const RunResult run = RunShell("ulimit -f 1 && " +
                                 CliCommand("export --interval=0 -o " + out + " " + log) + " 2>&1");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find(kSavedError + out + "\nError: File too large\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(FileText(out), "earlier");
  // Only track.plt remains, still holding "earlier", so the failed save left no temporary file.
  EXPECT_EQ(FolderEntries(m_temp.Path()), std::vector<std::string>{"track.plt"});
}

TEST_F(CliOutput, AFailedWriteToStandardOutputIsAnError)
{
  for (const std::string& arguments :
       {"table " + DataFile("table-small.nmea"), "info " + DataFile("table-small.nmea"), std::string("--version")}) {
    SCOPED_TRACE(arguments);
    // Every write to /dev/full fails with "No space left on device", so the tool must notice that
    // its standard output failed, even for --version.
    const RunResult run = RunShell(CliCommand(arguments) + " 2>&1 >/dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Error writing output: No space left on device\n");
  }
  const RunResult run = RunShell(CliCommand(ExportOf("-")) + " 2>&1 >/dev/full");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find(kSavedError + "-\nError: No space left on device\n"), std::string::npos)
      << run.output;
  // For export to -, the failure is reported only as a save error, not a second time as the
  // general output error.
  EXPECT_EQ(run.output.find("Error writing output"), std::string::npos) << "reported once";
}

// The log an export or a picture is made from is never its target, under any of its names.
TEST_F(CliOutput, TheLoadedLogIsNeverReplaced)
{
  const std::string log = m_temp.File("small.nmea");
  fs::copy_file(DataFile("sats-small.nmea"), log);
  fs::create_symlink(log, m_temp.File("link.nmea"));
  // The log can be reached by its own name, a symbolic link and a hard link; each is tried as the
  // target of both commands.
  fs::create_hard_link(log, m_temp.File("hard.nmea"));
  for (const std::string& target : {log, m_temp.File("link.nmea"), m_temp.File("hard.nmea")}) {
    for (const char* command : {"export --interval=0 -o ", "sats --picture "}) {
      SCOPED_TRACE(std::string(command) + target);
      const RunResult run = RunCli(std::string(command) + target + " " + log);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.output.find(kSavedError + target + "\nError: The export would replace the log it was made from\n"),
                std::string::npos)
          << run.output;
    }
  }
  EXPECT_EQ(FileText(log), FileText(DataFile("sats-small.nmea")));
  // Three entries: the log and its two links, so no target or temporary file was made.
  EXPECT_EQ(FolderEntries(m_temp.Path()).size(), 3u);
}

// SIGTERM or SIGINT during an export, stopped as the tool syncs the complete temporary file:
// the tool ends by the signal, leaving the earlier file and no temporary one.
TEST_F(CliOutput, ASignalDuringTheExportLeavesNoTemporaryFile)
{
  const std::string out = m_temp.File("track.plt");
  const std::string log = std::string(TRACKEL_NMEA_LOG_DIR) + "/haicom-305N.log";
  const std::string settings = "-CFG=" + m_temp.File("none.hcfg");
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    std::ofstream(out) << "earlier";
    // The child sends its output to /dev/null and then replaces itself with the tool, which runs
    // under the trace.
    TracedChild tool([&] {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(TRACKEL_CLI_PATH, "trackel-cli", settings.c_str(), "export", "--interval=0", "-o", out.c_str(),
            log.c_str(), nullptr);
    });
    if (!tool.Traced())
      GTEST_SKIP() << "this system permits no ptrace";
    // Runs the tool until it enters fsync, which the test takes as the moment the complete
    // temporary file is being synced.
    ASSERT_TRUE(tool.RunToSyscall(SYS_fsync));
    // At that point there are two entries: the earlier track.plt and the temporary file.
    ASSERT_EQ(FolderEntries(m_temp.Path()).size(), 2u);
    const int status = tool.SignalAndWait(signal);
    // The tool must end by the same signal, with the earlier file intact and the temporary file
    // gone.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(FileText(out), "earlier");
    EXPECT_EQ(FolderEntries(m_temp.Path()), std::vector<std::string>{"track.plt"});
  }
}

TEST_F(CliOutput, DamagedSettingsAreReportedAndLeftAsTheyAre)
{
  const std::string settings = m_temp.File("damaged.hcfg");
  std::ofstream(settings) << "garbage";
  // Only standard error is captured, so the output is the settings warning alone.
  const RunResult run = RunShell(CliCommand("info " + DataFile("table-small.nmea"), settings) + " 2>&1 >/dev/null");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Settings file " + settings +
                            " cannot be read (Not a settings file): the defaults are used and the file is left as it is.\n");
  EXPECT_EQ(FileText(settings), "garbage");
  // The single entry is the damaged settings file, unchanged: it is neither rewritten nor moved
  // aside.
  EXPECT_EQ(FolderEntries(m_temp.Path()).size(), 1u);
}

} // namespace
