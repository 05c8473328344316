#include "nmea_loader.h"

#include "config/storage_link.h"
#include "gps_data_array.h"
#include "log_line_reader.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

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

// A refused line as it can be shown: its first kShownChars bytes, those outside printable ASCII
// as \xNN (a binary file's "line" may hold anything), and "..." when it goes on. A backslash is
// written as \x5C too, so that every \x stands for one byte.
std::string ShowableText(const char* line, size_t length)
{
  constexpr size_t kShownChars = 60;
  std::string text;
  for (size_t i = 0; i < std::min(length, kShownChars); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\')
      text += static_cast<char>(byte);
    else
      text += FormatText("\\x%02X", byte);
  }
  return length > kShownChars ? text + "..." : text;
}

void NoteRefused(LoadCounts& counts, const char* line, size_t length)
{
  if (counts.RefusedLines++ == 0)
    counts.FirstRefused = ShowableText(line, length);
}

// " (first refused: TEXT)", or nothing when no line was refused.
std::string FirstRefusedText(const LoadCounts& counts)
{
  if (counts.RefusedLines == 0)
    return {};
  return " (first refused: " + counts.FirstRefused + ")";
}

// Feeds the file's sentence lines to the builder as a long operation, counting the lines,
// noting the refused ones and whether the user aborted.
void ReadSentences(NmeaTrackBuilder& builder, FILE* file, const char* path,
                   const GPSDataArray& track, LoadCounts& counts)
{
  HOperation& operation = ProgramOperation();
  operation.BeginOperation();
  HRop endLevel(&operation);
  operation.ShowAbort(true);
  ProgramPeriod().Restart();
  LogLineReader reader(file);
  while (const char* text = reader.Next()) {
    ++counts.LinesRead;
    const char* line = SentenceText(text);
    const size_t length = reader.Length() - static_cast<size_t>(line - text);
    if (*line != '$') {
      if (length != 0)
        NoteRefused(counts, line, length);
      continue;
    }
    ++counts.SentenceLines;
    if (ProgressSaysAbort(operation, path, track)) {
      counts.Aborted = true;
      return;
    }
    if (!builder.AddLine(line, length))
      NoteRefused(counts, line, length);
  }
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

NmeaTrackBuilder::NmeaTrackBuilder(GPSDataArray& track, NmeaLoadPolicy* policy)
    : m_track(track), m_policy(policy),
      m_undatedDay(policy != nullptr ? policy->UndatedLogDay() : Today())
{
  m_parser.OnEpoch = BindMethod<&NmeaTrackBuilder::OnEpoch>(this);
  m_parser.OnParseError = BindMethod<&NmeaTrackBuilder::OnParseError>(this);
  if (policy == nullptr)
    return;
  m_parser.OnUnknownCommand = BindMethod<&NmeaLoadPolicy::OnUnknownCommand>(policy);
  m_parser.OnNoCRC = BindMethod<&NmeaLoadPolicy::OnNoCRC>(policy);
  m_parser.OnCRCError = BindMethod<&NmeaLoadPolicy::OnCRCError>(policy);
}

bool NmeaTrackBuilder::AddLine(const char* line, size_t length)
{
  m_parseFailed = false;
  const bool accepted = m_parser.ProcessLine(line, length);
  return accepted && !m_parseFailed;
}

// A proprietary sentence ("$P" and a maker's code) that the parser does not read is valid NMEA
// the program does not use, as an unknown type is: not a failure.
bool NmeaTrackBuilder::OnParseError(const char* line)
{
  m_parseFailed = line[1] != 'P';
  return m_policy != nullptr && m_policy->OnParseError(line);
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
  if (m_dater.Finish(m_track, m_undatedDay))
    m_undatedDayUsed = m_undatedDay;
}

NMEADate NmeaLoadPolicy::UndatedLogDay() const
{
  if (m_undatedLogDay)
    return *m_undatedLogDay;
  if (m_settings.ReadBool("UndatedUseDate", false)) {
    if (const auto chosen = ReadIsoDate(m_settings.ReadString("UndatedDate", "")))
      return *chosen;
  }
  return Today();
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
  LoadCounts read;
  // Running out of memory stops the load as Abort does: the records read so far stay.
  try {
    builder = std::make_unique<NmeaTrackBuilder>(track, &policy);
    track.NotifyChanged();
    ReadSentences(*builder, file.get(), path, track, read);
    builder->Finish(!read.Aborted);
    LogMessage("Loaded %d items from %d lines", track.Count(), read.SentenceLines);
    if (read.Aborted)
      LogMessage("Load aborted: kept %d items from %d lines", track.Count(), read.SentenceLines);
  } catch (const std::bad_alloc&) {
    DateWhatWasRead(builder.get());
    LogMessage("Load stopped: out of memory after %d items", track.Count());
    SetErrorText("Load stopped: out of memory after %d items", track.Count());
    return false;
  }
  read.Untimed = builder->Untimed();
  read.UndatedDay = builder->UndatedDay();
  if (counts != nullptr)
    *counts = std::move(read);
  return true;
}

std::string NoRecordsText(const char* path, const LoadCounts& counts)
{
  return FormatText("No NMEA sentences in %s: %d lines read, %d refused", path, counts.LinesRead,
                    counts.RefusedLines) +
         FirstRefusedText(counts);
}

bool MostLinesRefused(const LoadCounts& counts)
{
  return 2 * counts.RefusedLines > counts.LinesRead;
}

std::string UndatedDayText(const NMEADate& day)
{
  return "No date in the log: shown on " + DateText(day);
}

std::string RefusedLinesText(const LoadCounts& counts)
{
  return FormatText("%d of %d lines refused", counts.RefusedLines, counts.LinesRead) +
         FirstRefusedText(counts);
}
