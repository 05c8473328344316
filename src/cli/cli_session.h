#pragma once
// What every command of the batch tool shares: the settings read from the settings file
// (never written), the program log going to the -LOG file and, with --verbose, to standard
// error, a progress line on a terminal, the coordinate engine, and the loaded track.

#include "cli_args.h"
#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "support/log.h"
#include "support/progress_sink.h"

#include <optional>
#include <string>

class CliLogSink : public LogSink {
public:
  CliLogSink(std::optional<std::string> logFile, bool toStandardError);
  void AddMessage(const char* text) override;

private:
  std::optional<std::string> m_logFile;
  bool m_toStandardError;
};

// Shows the progress text on one line of standard error, when that is a terminal.
class TerminalProgress : public ProgressSink {
public:
  void FormCreated() override {}
  void FormUpdated(const ProgressState& state) override;
  void FormDestroyed() override;

private:
  bool m_lineShown = false;
};

class CliSession {
public:
  // --verbose and --date of the command line.
  explicit CliSession(const CliArgs& args);
  ~CliSession();
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  // Loads the log into the track; false, with the reason on standard error, when the file
  // cannot be loaded or gives no record.
  bool Load(const std::string& path);
  // Loads a reference log (after the log) and matches the track's records to it, for the
  // reference fields and statistics; false, with the reason on standard error, as Load. A
  // reference without dates is dated on the log's first day unless --date says otherwise.
  bool LoadReference(const std::string& path, const MatchOptions& options);
  const GPSDataArray& Track() const { return m_track; }
  int SentenceLines() const { return m_counts.SentenceLines; }
  // Records whose sentences gave no time.
  int Untimed() const { return m_counts.Untimed; }
  // The day the records were dated on because the log named none.
  std::optional<NMEADate> UndatedDay() const { return m_counts.UndatedDay; }
  const HStorageLink& Settings() const { return m_settings; }
  // The filter limits of the settings file, applied to the track; a command may change them.
  FilterSettings& Filter() { return m_filter; }

private:
  CliLogSink m_logSink;
  LogSink* m_previousLogSink;
  TerminalProgress m_progress;
  ProgressSink* m_previousProgress;
  HCfgStorage m_storage;
  HStorageLink m_settings;
  FilterSettings m_filter;
  GPSDataArray m_track;
  LoadCounts m_counts;
  std::optional<NMEADate> m_undatedDay;
};
