#include "cli_session.h"

#include "config/option_path.h"
#include "gps/filter_storage.h"
#include "gps/geo_engine.h"
#include "gps/nmea_loader.h"
#include "support/error.h"
#include "support/file_log.h"
#include "support/operation.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

CliLogSink::CliLogSink(std::optional<std::string> logFile, bool toStandardError)
    : m_logFile(std::move(logFile)), m_toStandardError(toStandardError)
{
}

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
  std::replace(text.begin(), text.end(), '\n', ' ');
  fprintf(stderr, "\r\033[K%s", text.c_str());
  fflush(stderr);
  m_lineShown = true;
}

void TerminalProgress::FormDestroyed()
{
  if (m_lineShown)
    fputs("\r\033[K", stderr);
  m_lineShown = false;
}

namespace {

std::optional<std::string> LogFileOption()
{
  if (!FindOption("LOG"))
    return std::nullopt;
  return ResolveOptionPath("LOG", "");
}

} // namespace

CliSession::CliSession(const CliArgs& args)
    : m_logSink(LogFileOption(), args.verbose), m_previousLogSink(SetLogSink(&m_logSink)),
      m_previousProgress(SetProgressSink(&m_progress)), m_undatedDay(args.date)
{
  GeoEngineInitialize();
  m_storage.SetAutoLoad(false);
  m_storage.SetFileName(SettingsFilePath());
  m_settings.SetKeyPath("IDE");
  m_settings.SetStorage(&m_storage);
  // The batch tool never writes the settings, so a damaged file is only reported.
  if (!m_storage.LoadSettings() && m_storage.Damaged())
    fprintf(stderr, "Settings file %s cannot be read (%s): the defaults are used and the file is left as it is.\n",
            m_storage.FullPath().c_str(), m_storage.LoadError().c_str());
  m_filter = ReadFilterSettings(m_settings);
  m_track.SetFilter(&m_filter);
}

CliSession::~CliSession()
{
  FreeProgramOperation();
  SetProgressSink(m_previousProgress);
  SetLogSink(m_previousLogSink);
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
