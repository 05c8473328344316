#include "nmea_loader.h"

#include "config/storage_link.h"
#include "gps_data_array.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/stat_string.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLineBufferSize = 1000;
constexpr int kHeaderLength = 6; // '$', talker and sentence type
constexpr size_t kReadBufferSize = 1 << 16;

using SentenceLine = StatString<261>;

// The sentences of the group being collected, in file order.
class PendingGroup {
public:
  PendingGroup() { m_lines.reserve(20); }

  // A line starts a new group when its header repeats a pending one, except that GSV messages
  // after the first of a cycle join the cycle's group.
  bool IsStartedBy(const char* line) const
  {
    for (const SentenceLine& pending : m_lines) {
      if (strncmp(pending.CStr(), line, kHeaderLength) != 0)
        continue;
      return !IsGsv(pending.CStr()) || MessageNumberField(line)[0] == '1';
    }
    return false;
  }

  void Add(const char* line) { m_lines.emplace_back(line); }

  // Parses the group into one record and appends it to the track when any sentence was parsed.
  void Flush(DataGPS& parser, GPSDataArray& track)
  {
    parser.Time = 0;
    for (const SentenceLine& line : m_lines)
      parser.ProcessLine(line.CStr());
    if (parser.Flags != 0)
      track.Append(parser);
    m_lines.clear();
  }

private:
  static bool IsGsv(const char* line) { return strlen(line) >= 7 && strncmp(line + 3, "GSV,", 4) == 0; }

  // The third comma-separated field, counting the header as the first: the GSV message number.
  static const char* MessageNumberField(const char* line)
  {
    for (int commas = 0; *line != 0; ++line) {
      if (*line == ',' && ++commas == 2)
        return line + 1;
    }
    return line;
  }

  std::vector<SentenceLine> m_lines;
};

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

// Cuts the line at its first CR, then at its first LF, and skips leading blanks.
const char* SentenceText(char* line)
{
  line[strcspn(line, "\r")] = 0;
  line[strcspn(line, "\n")] = 0;
  return line + strspn(line, " \t\b");
}

void BindCallbacks(DataGPS& parser, NmeaLoadPolicy& policy)
{
  parser.OnUnknownCommand = BindMethod<&NmeaLoadPolicy::OnUnknownCommand>(&policy);
  parser.OnParseError = BindMethod<&NmeaLoadPolicy::OnParseError>(&policy);
  parser.OnNoCRC = BindMethod<&NmeaLoadPolicy::OnNoCRC>(&policy);
  parser.OnCRCError = BindMethod<&NmeaLoadPolicy::OnCRCError>(&policy);
}

// Shows the progress when the period has passed; true when the user asked to abort.
bool ProgressSaysAbort(HOperation& operation, const char* path, const GPSDataArray& track)
{
  if (!ProgramPeriod().IsDue())
    return false;
  operation.ShowText("Loading [%s]...\n%d", path, track.Count());
  return operation.IsAborted();
}

} // namespace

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

bool LoadNMEAFile(NmeaLoadPolicy& policy, GPSDataArray& track, const char* path, int* sentenceLines)
{
  std::unique_ptr<FILE, FileCloser> file(fopen(path, "r"));
  if (!file || !IsReadableFile(file.get())) {
    SetLastErrorCode(errno);
    return false;
  }
  setvbuf(file.get(), nullptr, _IOFBF, kReadBufferSize);

  HOperation& operation = ProgramOperation();
  operation.BeginOperation();
  HRop endLevel(&operation);
  operation.ShowAbort(true);
  ProgramPeriod().Restart();

  auto parser = std::make_unique<DataGPS>();
  BindCallbacks(*parser, policy);
  PendingGroup group;
  track.Clear();
  track.NotifyChanged();

  int lines = 0;
  bool aborted = false;
  char buffer[kLineBufferSize];
  while (fgets(buffer, sizeof buffer, file.get()) != nullptr) {
    const char* line = SentenceText(buffer);
    if (*line != '$')
      continue;
    ++lines;
    if (ProgressSaysAbort(operation, path, track)) {
      aborted = true;
      break;
    }
    if (group.IsStartedBy(line))
      group.Flush(*parser, track);
    group.Add(line);
  }
  if (!aborted)
    group.Flush(*parser, track);
  file.reset();
  LogMessage("Loaded %d items from %d lines", track.Count(), lines);
  if (sentenceLines != nullptr)
    *sentenceLines = lines;
  return true;
}
