#include "sats_command.h"

#include "cli_args.h"
#include "cli_output.h"
#include "cli_session.h"
#include "cli_picture.h"

#include "gps/satellite_counts.h"
#include "gps/time_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kUsageError = 2;

struct SatsOptions {
  std::optional<int> record; // 1-based, as the table's N column counts
  std::string time;          // HH:MM:SS in UTC, as the records' times are
  std::string picture;       // the PNG file to draw into; none: print the satellites
  int width = 800;
  int height = 480;
};

std::optional<int> PositiveNumber(std::string_view text)
{
  const std::optional<int> number = ParseCount(text);
  return number && *number > 0 ? number : std::nullopt;
}

bool IsTimeOfDay(std::string_view text)
{
  static constexpr std::string_view kShape = "00:00:00";
  if (text.size() != kShape.size())
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (kShape[i] == ':' ? text[i] != ':' : (text[i] < '0' || text[i] > '9'))
      return false;
  return true;
}

bool ParseOption(const std::string& name, const std::string& value, SatsOptions& options)
{
  if (name == "record")
    return (options.record = PositiveNumber(value)).has_value();
  if (name == "size")
    return ParsePictureSize(value, options.width, options.height);
  if (name == "time" && IsTimeOfDay(value))
    options.time = value;
  else if (name == "picture" && !value.empty())
    options.picture = value;
  else
    return false;
  return true;
}

std::optional<SatsOptions> ParseOptions(const CliArgs& args)
{
  SatsOptions options;
  for (const auto& [name, value] : args.options)
    if (!ParseOption(name, value, options))
      return std::nullopt;
  const bool sized = args.options.contains("size");
  if ((options.record && !options.time.empty()) || (sized && options.picture.empty()))
    return std::nullopt;
  return options;
}

// The record the options name; without one, the first record holding satellites (the first
// record when none does: a loaded track has one). -1 with a message on standard error when
// there is none.
int ChooseRecord(const GPSDataArray& track, const SatsOptions& options)
{
  if (options.record) {
    if (*options.record <= track.Count())
      return *options.record - 1;
    fprintf(stderr, "No record %d: the track has %d records.\n", *options.record, track.Count());
    return -1;
  }
  if (options.time.empty())
    return FirstRecordWithSatellites(track);
  for (int i = 0; i < track.Count(); ++i)
    if (TimeText(track.Record(i)->Time, "%H:%M:%S").starts_with(options.time))
      return i;
  fprintf(stderr, "No record at %s.\n", options.time.c_str());
  return -1;
}

// "1:34 6:29": each signal's id and SNR, the SNR empty when the signal is not tracked.
std::string SignalsText(const SatInfo& sat)
{
  std::string text;
  for (int i = 0; i < sat.SignalCount; ++i) {
    if (i > 0)
      text += ' ';
    text += std::to_string(sat.SignalId[i]) + ':';
    if (sat.SignalSNR[i] > 0)
      text += std::to_string(sat.SignalSNR[i]);
  }
  return text;
}

std::string SatelliteRow(const SatInfo& sat)
{
  const auto number = [](int value) { return std::to_string(value); };
  std::string row = std::string(GnssSystemName(sat.System)) + '\t' + number(sat.PRN) + '\t';
  row += sat.HasDirection ? number(sat.Elevation) + '\t' + number(sat.Azimuth) + '\t' : "\t\t";
  row += (sat.SNR > 0 ? number(sat.SNR) : "") + '\t' + (sat.Used ? "1" : "0") + '\t';
  return row + SignalsText(sat) + '\n';
}

// False when standard output failed; main reports it.
bool PrintSatellites(const GPSDataArray& track, int index)
{
  std::string text = "System\tPRN\tElevation\tAzimuth\tSNR\tUsed\tSignals\n";
  for (const SatInfo& sat : track.Satellites(index))
    text += SatelliteRow(sat);
  return WriteOutput(text);
}

} // namespace

int RunSatsCommand(const CliArgs& args)
{
  const std::optional<SatsOptions> options = ParseOptions(args);
  if (args.files.size() != 1 || !options)
    return kUsageError;
  CliSession session(args);
  if (!session.Load(args.files[0]))
    return 1;
  const int index = ChooseRecord(session.Track(), *options);
  if (index < 0)
    return 1;
  if (!options->picture.empty())
    return WriteSatellitesPicture(session.Track(), index, options->picture, options->width,
                                  options->height)
               ? 0
               : 1;
  return PrintSatellites(session.Track(), index) ? 0 : 1;
}
