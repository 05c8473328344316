/*
 * Sets up and tears down the shared state of one batch command. The constructor installs the log
 * and progress sinks, starts the coordinate engine, reads the settings and gives the resulting
 * filter to the track. The destructor puts the earlier sinks back. Commands call Load first and
 * LoadReference after it, because the reference's default day comes from the loaded track.
 */
#include "cli_session.h"

#include "config/option_path.h"
#include "gps/filter_storage.h"
#include "gps/geo_engine.h"
#include "gps/nmea_loader.h"
#include "support/error.h"
#include "support/file_log.h"
#include "support/operation.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

CliLogSink::CliLogSink(std::optional<std::string> logFile, bool toStandardError)
    : m_logFile(std::move(logFile)), m_toStandardError(toStandardError)
{
}

// Each message goes to standard error only with --verbose, and to a file only when LogFileOption
// accepted one; with neither, it is dropped.
void CliLogSink::AddMessage(const char* text)
{
  if (m_toStandardError)
    fprintf(stderr, "%s\n", text);
  if (m_logFile)
    WriteFileLog(m_logFile->c_str(), "%s", text);
}

void TerminalProgress::FormUpdated(const ProgressState& state)
{
  if (!state.shown || !isatty(STDERR_FILENO))
    return;
  std::string text = state.text;
  // A newline would break the single line that the carriage return and erase sequence overwrite
  // each time, so newlines become spaces.
  std::replace(text.begin(), text.end(), '\n', ' ');
  fprintf(stderr, "\r\033[K%s", text.c_str());
  fflush(stderr);
  m_lineShown = true;
}

void TerminalProgress::FormDestroyed()
{
  // Clears the progress line only when one was drawn, so later messages start at column one.
  if (m_lineShown)
    fputs("\r\033[K", stderr);
  m_lineShown = false;
}

namespace {

// Tried as the log will be written, but without waiting on a pipe nobody reads and without
// leaving a new file behind when nothing is logged.
bool CanWriteLogFile(const std::string& path)
{
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once with ENXIO instead of
  // blocking; LogFileOption names that case.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const bool create = fd < 0 && errno == ENOENT;
  // A missing file is created exclusively to show that it can be made, then removed again, so the
  // check leaves no empty file behind.
  if (create)
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetLastErrorCode(errno);
    return false;
  }
  close(fd);
  if (create)
    unlink(path.c_str());
  return true;
}

// A log file that cannot take the lines is said once; the run goes on without it.
std::optional<std::string> LogFileOption()
{
  if (!FindOption("LOG"))
    return std::nullopt;
  std::string path = ResolveOptionPath("LOG", "");
  if (CanWriteLogFile(path))
    return path;
  const char* reason = LastErrorCode() == ENXIO ? "nothing reads the pipe" : ErrorText(kErrCurrent);
  fprintf(stderr, "Log file %s cannot be written (%s): the program log goes to no file.\n", path.c_str(), reason);
  return std::nullopt;
}

} // namespace

CliSession::CliSession(const CliArgs& args)
    : m_logSink(LogFileOption(), args.verbose), m_previousLogSink(SetLogSink(&m_logSink)),
      m_previousProgress(SetProgressSink(&m_progress)), m_undatedDay(args.date)
{
  // The member initialisers have already installed the log sink, so messages from engine start-up
  // and settings loading reach it.
  GeoEngineInitialize();
  m_storage.SetAutoLoad(false);
  m_storage.SetFileName(SettingsFilePath());
  m_settings.SetKeyPath("IDE");
  m_settings.SetStorage(&m_storage);
  // The batch tool never writes the settings, so a file it cannot read is only reported.
  if (!m_storage.LoadSettings() && !m_storage.FileMissing())
    fprintf(stderr, "Settings file %s cannot be read (%s): the defaults are used and the file is left as it is.\n",
            m_storage.FullPath().c_str(), m_storage.LoadError().c_str());
  // The track is given the address of m_filter, not a copy; this is why export assigns Filter()
  // before calling Load.
  m_filter = ReadFilterSettings(m_settings);
  m_track.SetFilter(&m_filter);
}

CliSession::~CliSession()
{
  // The sinks are restored in reverse order of installation.
  FreeProgramOperation();
  SetProgressSink(m_previousProgress);
  SetLogSink(m_previousLogSink);
}

bool CliSession::LoadReference(const std::string& path, const MatchOptions& options)
{
  NmeaLoadPolicy policy(m_settings);
  // --date wins. Otherwise undated reference sentences take the first day of the track already
  // loaded, so Load must run first.
  const std::optional<NMEADate> firstDay = FirstRecordDay(m_track);
  if (m_undatedDay)
    policy.SetUndatedLogDay(*m_undatedDay);
  else if (firstDay)
    policy.SetUndatedLogDay(*firstDay);
  GPSDataArray reference;
  LoadCounts counts;
  if (!LoadNMEAFile(policy, reference, path.c_str(), &counts)) {
    fprintf(stderr, "Error loading reference file.\nFile: %s\nError: %s\n", path.c_str(), ErrorText(kErrCurrent));
    return false;
  }
  if (reference.Count() == 0) {
    fprintf(stderr, "%s\n", NoRecordsText(path.c_str(), counts).c_str());
    return false;
  }
  m_track.SetReference(MatchReference(m_track, reference, options));
  if (!m_track.Reference()->Note.empty())
    fprintf(stderr, "%s\n", m_track.Reference()->Note.c_str());
  return true;
}

bool CliSession::Load(const std::string& path)
{
  NmeaLoadPolicy policy(m_settings);
  if (m_undatedDay)
    policy.SetUndatedLogDay(*m_undatedDay);
  if (!LoadNMEAFile(policy, m_track, path.c_str(), &m_counts)) {
    fprintf(stderr, "Error loading input file.\nFile: %s\nError: %s\n", path.c_str(), ErrorText(kErrCurrent));
    return false;
  }
  // A file that is not NMEA fails the command rather than giving an empty result.
  if (m_track.Count() == 0) {
    fprintf(stderr, "%s\n", NoRecordsText(path.c_str(), m_counts).c_str());
    return false;
  }
  return true;
}
