#include "nmea_loader.h"

#include "config/storage_link.h"
#include "gps_data_array.h"
#include "log_line_reader.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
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

// Opens the log without waiting for a pipe's writer: the reading waits, where Abort works. A
// folder opens like a file here, but reading it fails at once: refuse it before the track is
// cleared. Devices and pipes are read as streams.
FILE* OpenLog(const char* path, struct stat& status)
{
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return nullptr;
  FILE* file = nullptr;
  if (fstat(fd, &status) == 0) {
    if (S_ISDIR(status.st_mode))
      errno = EISDIR;
    else
      file = fdopen(fd, "rb");
  }
  if (file == nullptr) {
    HSaveError keep;
    close(fd);
  }
  return file;
}

// Shows the progress when the period has passed; true when the user asked to abort.
bool ProgressSaysAbort(HOperation& operation, PRPeriod& period, const char* path, const GPSDataArray& track)
{
  if (!period.IsDue())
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

// The progress of a stream's load, which may wait on a silent pipe or never end: the window
// shows the bytes and lines read and takes clicks every kPeriodMs, so Abort works within a
// fifth of a second; a stream that gives no sentence in its first kSentenceLimitBytes is
// refused.
class StreamProgress {
public:
  StreamProgress(HOperation& operation, const char* path, const GPSDataArray& track, LoadCounts& counts)
      : m_operation(operation), m_path(path), m_track(track), m_counts(counts)
  {
  }

  // The reader's watch.
  bool GoOn(uint64_t bytesRead)
  {
    if (bytesRead >= kSentenceLimitBytes && m_counts.SentenceLines == m_counts.RefusedSentences) {
      m_refusal = "no sentence in the first 64 MB";
      return false;
    }
    if (!m_period.IsDue())
      return true;
    m_operation.ShowText("Loading [%s]...\n%d items from %d lines, %llu bytes read", m_path, m_track.Count(),
                         m_counts.LinesRead, static_cast<unsigned long long>(bytesRead));
    m_counts.Aborted = m_operation.IsAborted();
    return !m_counts.Aborted;
  }
  const char* Refusal() const { return m_refusal; }

private:
  static constexpr int kPeriodMs = 100;
  static constexpr uint64_t kSentenceLimitBytes = uint64_t{64} << 20;

  HOperation& m_operation;
  const char* m_path;
  const GPSDataArray& m_track;
  LoadCounts& m_counts;
  PeriodTimer m_period{kPeriodMs};
  const char* m_refusal = nullptr;
};

// Feeds the reader's sentence lines to the builder, counting the lines, noting the refused
// ones and whether the user aborted; the progress is shown when the period falls due.
void ReadLines(NmeaTrackBuilder& builder, LogLineReader& reader, PRPeriod& period, const char* path,
               const GPSDataArray& track, LoadCounts& counts)
{
  HOperation& operation = ProgramOperation();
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
    if (ProgressSaysAbort(operation, period, path, track)) {
      counts.Aborted = true;
      return;
    }
    if (!builder.AddLine(line, length)) {
      ++counts.RefusedSentences;
      NoteRefused(counts, line, length);
    }
  }
}

// Feeds the file's sentence lines to the builder as a long operation; why the file is not a
// text log, or null.
const char* ReadSentences(NmeaTrackBuilder& builder, FILE* file, bool stream, const char* path,
                          const GPSDataArray& track, LoadCounts& counts)
{
  HOperation& operation = ProgramOperation();
  operation.BeginOperation();
  HRop endLevel(&operation);
  operation.ShowAbort(true);
  ProgramPeriod().Restart();
  if (!stream) {
    LogLineReader reader(file);
    ReadLines(builder, reader, ProgramPeriod(), path, track, counts);
    return reader.Refusal();
  }
  StreamProgress progress(operation, path, track, counts);
  LogLineReader reader(file, BindMethod<&StreamProgress::GoOn>(&progress));
  // The stream's watch shows its progress, more often and with what was read: the sentences'
  // period never falls due.
  PRPeriod never(std::numeric_limits<int>::max());
  ReadLines(builder, reader, never, path, track, counts);
  return reader.Refusal() != nullptr ? reader.Refusal() : progress.Refusal();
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

const char* SentenceText(const char* line)
{
  while (*line == ' ' || *line == '\t' || *line == '\b')
    ++line;
  return line;
}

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
  struct stat status {};
  std::unique_ptr<FILE, FileCloser> file(OpenLog(path, status));
  if (!file) {
    SetLastErrorCode(errno);
    return false;
  }
  setvbuf(file.get(), nullptr, _IONBF, 0); // the reader reads in large chunks of its own
  const bool stream = !S_ISREG(status.st_mode);

  track.Clear();
  if (!stream)
    track.SetSourceFile(FileIdentity{status.st_dev, status.st_ino});
  std::unique_ptr<NmeaTrackBuilder> builder;
  LoadCounts read;
  // Running out of memory stops the load as Abort does: the records read so far stay.
  try {
    builder = std::make_unique<NmeaTrackBuilder>(track, &policy);
    track.NotifyChanged();
    if (const char* refusal = ReadSentences(*builder, file.get(), stream, path, track, read)) {
      LogMessage("Load stopped: %s is not a text log: %s", path, refusal);
      SetErrorText("not a text log: %s", refusal);
      return false;
    }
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
