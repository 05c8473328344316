#include "live_commands.h"

#include "cli_output.h"
#include "cli_session.h"
#include "gps/filter.h"
#include "gps/live_connection.h"
#include "gps/satellite_counts.h"
#include "gps/time_text.h"
#include "support/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr int kUsageError = 2;

volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
  g_interrupted = 1;
}

// Ctrl+C ends the reading cleanly; without SA_RESTART the loop's wait returns at once.
void CatchInterrupt()
{
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// --duration S (seconds, a fraction allowed) and --epochs N; no limit when not given.
struct LiveLimits {
  std::optional<double> Seconds;
  std::optional<int> Epochs;
};

std::optional<double> ParseSeconds(const std::string& text)
{
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || last != end || !(value > 0))
    return std::nullopt;
  return value;
}

// The limits, or none when an option is not one of the command's or its value is wrong.
std::optional<LiveLimits> ParseLimits(const CliArgs& args, bool output)
{
  LiveLimits limits;
  for (const auto& [name, value] : args.options) {
    if (name == "duration" && (limits.Seconds = ParseSeconds(value)))
      continue;
    if (name == "epochs" && (limits.Epochs = ParseCount(value)) && *limits.Epochs > 0)
      continue;
    if (name == "o" && output)
      continue;
    return std::nullopt;
  }
  return limits;
}

// When to stop: Ctrl+C, the duration passed or the epochs counted.
class LiveStop {
public:
  explicit LiveStop(const LiveLimits& limits) : m_limits(limits) {}

  bool Asked() const
  {
    using Seconds = std::chrono::duration<double>;
    return g_interrupted != 0 || (m_limits.Epochs && m_epochs >= *m_limits.Epochs) ||
           (m_limits.Seconds && Seconds(Clock::now() - m_start).count() >= *m_limits.Seconds);
  }
  // Counts appended epochs up to the limit: how many were taken (those past it were read
  // after the stop from what was buffered).
  int Take(int count)
  {
    const int taken = m_limits.Epochs ? std::min(count, *m_limits.Epochs - m_epochs) : count;
    m_epochs += taken;
    return taken;
  }
  int Epochs() const { return m_epochs; }

private:
  using Clock = std::chrono::steady_clock;
  LiveLimits m_limits;
  Clock::time_point m_start = Clock::now();
  int m_epochs = 0;
};

// "GPS 8/11 GLONASS 5/7": used / in view per system that has a satellite in view.
std::string SatellitesText(const GPSDataArray& track, int index)
{
  const SatelliteCounts counts = CountSatellites(track.Satellites(index));
  std::string text;
  for (int system = 0; system < kGnssSystems; ++system) {
    if (counts.InView[system] == 0)
      continue;
    text += FormatText("%s%s %d/%d", text.empty() ? "" : " ", GnssSystemName(static_cast<uint8_t>(system)),
                       counts.Used[system], counts.InView[system]);
  }
  return text.empty() ? "-" : text;
}

// Time, fix quality, satellites, HDOP, latitude, longitude and the filter's verdict.
std::string EpochLine(const GPSDataArray& track, int index, const FilterSettings& filter)
{
  const DataGPS& record = *track.Record(index);
  const std::string reason = FilterReasonText(CheckRecord(record, filter, track.Record(index - 1)));
  return FormatText("%s\tQ%d\t%s\tHDOP %.2f\t%.7f\t%.7f\t%s\n",
                    record.Time != 0 ? TimeText(record.Time).c_str() : "-", record.GGA.Quality,
                    SatellitesText(track, index).c_str(), record.GGA.HDOP, record.GGA.Lat, record.GGA.Lon,
                    reason.empty() ? "good" : reason.c_str());
}

// The source of the command line, or none (a usage error).
std::optional<LiveSource> SourceArgument(const CliArgs& args)
{
  return args.files.size() == 1 ? ParseLiveSource(args.files[0]) : std::nullopt;
}

// Reads the source until the stop is asked or it stops by itself; false, with the connection's
// Error, when it could not be opened.
bool RunConnection(LiveConnection& connection, const LiveStop& stop)
{
  // The longest wait between looks at the limits and Ctrl+C.
  constexpr int kStepMs = 25;
  if (!connection.Start())
    return false;
  while (connection.State() != LiveState::Stopped && !stop.Asked())
    PollLiveConnection(connection, kStepMs);
  connection.Stop();
  return connection.Error().empty();
}

} // namespace

int RunWatchCommand(const CliArgs& args)
{
  const std::optional<LiveSource> source = SourceArgument(args);
  const std::optional<LiveLimits> limits = ParseLimits(args, false);
  if (!source || !limits)
    return kUsageError;
  CliSession session(args);
  NmeaLoadPolicy policy(session.Settings());
  GPSDataArray track;
  LiveConnection connection(*source, track, &policy);
  LiveStop stop(*limits);
  connection.OnAppended = [&](int first, int last) {
    const int taken = stop.Take(last - first + 1);
    for (int i = first; i < first + taken; ++i)
      WriteOutput(EpochLine(track, i, session.Filter()));
    fflush(stdout);
  };
  CatchInterrupt();
  if (!RunConnection(connection, stop)) {
    fprintf(stderr, "%s\n", connection.Error().c_str());
    return 1;
  }
  return 0;
}

int RunRecordCommand(const CliArgs& args)
{
  const std::optional<LiveSource> source = SourceArgument(args);
  const std::optional<LiveLimits> limits = ParseLimits(args, true);
  const auto output = args.options.find("o");
  if (!source || !limits || output == args.options.end() || output->second.empty())
    return kUsageError;
  const bool toStdout = output->second == "-";
  std::unique_ptr<FILE, int (*)(FILE*)> file(toStdout ? nullptr : fopen(output->second.c_str(), "wb"), fclose);
  if (!toStdout && !file) {
    fprintf(stderr, "Cannot write %s: %s\n", output->second.c_str(), strerror(errno));
    return 1;
  }
  CliSession session(args);
  NmeaLoadPolicy policy(session.Settings());
  GPSDataArray track;
  LiveConnection connection(*source, track, &policy);
  connection.RecordTo(toStdout ? stdout : file.get(), toStdout ? "standard output" : output->second);
  LiveStop stop(*limits);
  connection.OnAppended = [&](int first, int last) { stop.Take(last - first + 1); };
  CatchInterrupt();
  if (!RunConnection(connection, stop)) {
    fprintf(stderr, "%s\n", connection.Error().c_str());
    return 1;
  }
  fprintf(toStdout ? stderr : stdout, "Recorded %llu lines, %d epochs, %llu bytes read from %s\n",
          static_cast<unsigned long long>(connection.LinesRecorded()), stop.Epochs(),
          static_cast<unsigned long long>(connection.BytesRead()), source->Text.c_str());
  if (!connection.RecordingError().empty()) {
    fprintf(stderr, "%s\n", connection.RecordingError().c_str());
    return 1;
  }
  return 0;
}
