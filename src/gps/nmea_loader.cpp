#include "nmea_loader.h"

#include "config/storage_link.h"
#include "gps_data_array.h"
#include "log_line_reader.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct FileCloser {
  void operator()(FILE* file) const
  {
    HSaveError keep;
    fclose(file);
  }
};

// A folder opens like a file here, but reading it fails at once: refuse it before the track is
// cleared. Devices and pipes are read as streams.
bool IsReadableFile(FILE* file)
{
  struct stat status {};
  if (fstat(fileno(file), &status) != 0)
    return false;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return true;
}

// The line without its leading blanks.
const char* SentenceText(const char* line)
{
  while (*line == ' ' || *line == '\t' || *line == '\b')
    ++line;
  return line;
}

// Shows the progress when the period has passed; true when the user asked to abort.
bool ProgressSaysAbort(HOperation& operation, const char* path, const GPSDataArray& track)
{
  if (!ProgramPeriod().IsDue())
    return false;
  operation.ShowText("Loading [%s]...\n%d", path, track.Count());
  return operation.IsAborted();
}

// Feeds the file's sentence lines to the builder as a long operation, counting them; true
// when the user aborted.
bool ReadSentences(NmeaTrackBuilder& builder, FILE* file, const char* path,
                   const GPSDataArray& track, int& lines)
{
  HOperation& operation = ProgramOperation();
  operation.BeginOperation();
  HRop endLevel(&operation);
  operation.ShowAbort(true);
  ProgramPeriod().Restart();
  LogLineReader reader(file);
  while (const char* text = reader.Next()) {
    const char* line = SentenceText(text);
    if (*line != '$')
      continue;
    ++lines;
    if (ProgressSaysAbort(operation, path, track))
      return true;
    builder.AddLine(line, reader.Length() - static_cast<size_t>(line - text));
  }
  return false;
}

// After memory ran out: the records read get their dates if even that can be done.
void DateWhatWasRead(NmeaTrackBuilder* builder)
{
  try {
    if (builder != nullptr)
      builder->Finish(false);
  } catch (const std::bad_alloc&) {
  }
}

} // namespace

NmeaTrackBuilder::NmeaTrackBuilder(GPSDataArray& track, NmeaLoadPolicy* policy) : m_track(track)
{
  m_parser.OnEpoch = BindMethod<&NmeaTrackBuilder::OnEpoch>(this);
  if (policy == nullptr)
    return;
  m_parser.OnUnknownCommand = BindMethod<&NmeaLoadPolicy::OnUnknownCommand>(policy);
  m_parser.OnParseError = BindMethod<&NmeaLoadPolicy::OnParseError>(policy);
  m_parser.OnNoCRC = BindMethod<&NmeaLoadPolicy::OnNoCRC>(policy);
  m_parser.OnCRCError = BindMethod<&NmeaLoadPolicy::OnCRCError>(policy);
}

void NmeaTrackBuilder::OnEpoch(const GPS_NMEAParser& epoch)
{
  const int index = m_track.Count();
  if (epoch.SatellitesChanged())
    m_track.Append(epoch, epoch.Satellites());
  else
    m_track.AppendKeepingSatellites(epoch);
  m_dater.Add(m_track, index, epoch.Stamp());
}

void NmeaTrackBuilder::Finish(bool complete)
{
  if (complete)
    m_parser.FinishEpoch();
  m_dater.Finish(m_track, Today());
}

bool NmeaLoadPolicy::OnUnknownCommand(const char* line)
{
  if (m_settings.ReadBool("LogUnkCmd", true))
    LogMessage("Unknown command: [%s]", line);
  return true;
}

bool NmeaLoadPolicy::OnParseError(const char* line)
{
  LogMessage("Parce error [%s]: %s", line, ErrorText(kErrCurrent));
  return true;
}

bool NmeaLoadPolicy::OnNoCRC(const char* line)
{
  LogMessage("Have no CRC: [%s]", line);
  return m_settings.ReadBool("ProcessWOCRC", true);
}

bool NmeaLoadPolicy::OnCRCError(const char* line)
{
  LogMessage("CRC error: [%s]", line);
  return m_settings.ReadBool("ProcessCRCErr", false);
}

bool LoadNMEAFile(NmeaLoadPolicy& policy, GPSDataArray& track, const char* path, LoadCounts* counts)
{
  std::unique_ptr<FILE, FileCloser> file(fopen(path, "rb"));
  if (!file || !IsReadableFile(file.get())) {
    SetLastErrorCode(errno);
    return false;
  }
  setvbuf(file.get(), nullptr, _IONBF, 0); // the reader reads in large chunks of its own

  track.Clear();
  std::unique_ptr<NmeaTrackBuilder> builder;
  int lines = 0;
  bool aborted = false;
  // Running out of memory stops the load as Abort does: the records read so far stay.
  try {
    builder = std::make_unique<NmeaTrackBuilder>(track, &policy);
    track.NotifyChanged();
    aborted = ReadSentences(*builder, file.get(), path, track, lines);
    builder->Finish(!aborted);
    LogMessage("Loaded %d items from %d lines", track.Count(), lines);
    if (aborted)
      LogMessage("Load aborted: kept %d items from %d lines", track.Count(), lines);
  } catch (const std::bad_alloc&) {
    DateWhatWasRead(builder.get());
    LogMessage("Load stopped: out of memory after %d items", track.Count());
    SetErrorText("Load stopped: out of memory after %d items", track.Count());
    return false;
  }
  if (counts != nullptr)
    *counts = {lines, builder->Untimed(), aborted};
  return true;
}
