/*
 * Runs the export command. It builds the settings a path window would use from the settings file
 * and overrides them with the command's options. It then loads the log and any reference, computes
 * the path's good points and writes them as a PLT or GPX track. Usage problems return 2 before
 * anything is loaded, load and write failures return 1, and success returns 0. Counts go to
 * standard output unless the track itself goes there, in which case they go to standard error.
 */
#include "export_command.h"

#include "cli_args.h"
#include "cli_session.h"
#include "config/file_bytes.h"
#include "gps/filter_storage.h"
#include "gps/filter_summary.h"
#include "gps/gpx_export.h"
#include "gps/path_points.h"
#include "gps/track_export.h"
#include "reference_option.h"
#include "support/error.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kUsageError = 2;

// strtod must consume the whole text and give no negative value: "2.5" parses, while "2.5m", ""
// and "-1" give none.
std::optional<double> ParseDouble(const std::string& text)
{
  char* end = nullptr;
  const double value = strtod(text.c_str(), &end);
  if (text.empty() || *end != 0 || value < 0)
    return std::nullopt;
  return value;
}

// Writes target only when parsing succeeded and returns whether it did, so a bad value leaves the
// setting unchanged and fails the option.
template <class T>
bool Store(std::optional<T> parsed, T& target)
{
  if (parsed)
    target = *parsed;
  return parsed.has_value();
}

// What the path window would use: the settings file's values, then the command line's.
struct ExportSettings {
  FilterSettings filter;
  int interval = 10;
  PathType type = PathType::RMC;
  bool typeGiven = false; // --type: no other type in its place
  bool gpx = false; // GPX 1.1 rather than an OziExplorer track file
  std::string output;
  ReferenceOption reference;
};

// Applies one option; false when it is unknown or its value does not parse.
bool ApplyOption(ExportSettings& settings, const std::string& name, const std::string& value)
{
  FilterSettings& filter = settings.filter;
  const bool off = value == "off";
  // Reference options go to ReferenceOption first. Any name nothing here accepts, including a
  // --verbose or --help given after the command, makes the whole run a usage error.
  if (settings.reference.Take(name, value))
    return true;
  if (name == "o") {
    settings.output = value;
    return !value.empty();
  }
  if (name == "type" && (value == "gga" || value == "rmc")) {
    settings.type = value == "gga" ? PathType::GGA : PathType::RMC;
    settings.typeGiven = true;
    return true;
  }
  if (name == "format" && (value == "plt" || value == "gpx")) {
    settings.gpx = value == "gpx";
    return true;
  }
  if (name == "interval")
    return Store(ParseCount(value), settings.interval);
  if (name == "dop")
    return Store(ParseDouble(value), filter.MaxDOP);
  // For move-diff, speed-inc and prev-diff, "off" clears the check and keeps the stored limit. Any
  // other value turns the check on and must parse as the new limit.
  if (name == "move-diff") {
    filter.CheckMoveDiff = !off;
    return off || Store(ParseCount(value), filter.MaxMoveDiff);
  }
  if (name == "speed-inc") {
    filter.CheckSpeedInc = !off;
    return off || Store(ParseDouble(value), filter.MaxSpeedInc);
  }
  if (name == "prev-diff") {
    filter.CheckPrevDiff = !off;
    return off || Store(ParseCount(value), filter.MaxPrevDiff);
  }
  return false;
}

// False with the reason in the last error; the points written go to written.
bool WriteTrack(const GPSDataArray& track, const ExportSettings& settings, PathType type,
                const GPSPointsArray& points, int& written)
{
  // For PLT, the reported count is the good points less those TrackExport left out: 120 points
  // with 3 left out report 117. For GPX, every index is counted.
  written = static_cast<int>(points.Indexes.size());
  if (settings.gpx)
    return GpxExport(track, type).Write(points, settings.output.c_str());
  TrackExport plt(track, type);
  const bool ok = plt.Write(points, settings.output.c_str());
  written -= plt.LeftOut();
  if (plt.LeftOut() > 0)
    fprintf(stderr, "%s\n", LeftOutText(plt.LeftOut()).c_str());
  return ok;
}

// The stored type, or the other when the log has positions of that one only, as the path
// window shows it.
PathType ShownType(const GPSDataArray& track, const ExportSettings& settings)
{
  if (settings.typeGiven)
    return settings.type;
  const PathType shown = AvailablePathType(track, settings.type);
  if (shown != settings.type)
    fprintf(stderr, "%s\n", PathTypeFallbackText(settings.type).c_str());
  return shown;
}

} // namespace

int RunExportCommand(const CliArgs& args)
{
  if (args.files.size() != 1 || !args.options.contains("o"))
    return kUsageError;
  CliSession session(args);
  ExportSettings settings;
  settings.filter = session.Filter();
  settings.interval = session.Settings().ReadInt("Path/Interval", settings.interval);
  // Any stored type other than 0 is read as 1.
  settings.type = static_cast<PathType>(session.Settings().ReadInt("Path/Type", 1) == 0 ? 0 : 1);
  for (const auto& [name, value] : args.options) {
    if (!ApplyOption(settings, name, value))
      return kUsageError;
  }
  if (!settings.reference.IsValid())
    return kUsageError;
  // The limits are copied back before Load, so the session filter the track was given holds the
  // command line's values when the log is loaded and summarised.
  session.Filter() = settings.filter;
  if (!session.Load(args.files[0]) || !settings.reference.Apply(session))
    return 1;
  fprintf(stderr, "%s\n", FilterSummary(session.Track(), settings.filter).c_str());
  if (const ReferenceMatch* match = session.Track().Reference())
    fprintf(stderr, "Reference: %d records matched, %d unmatched\n", match->Matched, match->Unmatched);

  // With the track going to standard output, the tool's own lines go to standard error.
  FILE* report = NamesStandardOutput(settings.output.c_str()) ? stderr : stdout;
  const PathType type = ShownType(session.Track(), settings);
  PathPoints path;
  if (!path.Recalculate(session.Track(), settings.filter, settings.interval, type)) {
    fprintf(stderr, "%s\n", ErrorText(kErrCurrent));
    return 1;
  }
  fprintf(report, "%s\n", path.CountsText(session.Track()).c_str());
  // An empty good-point list fails the command before WriteTrack runs, so the output file is not
  // created.
  if (path.GoodPoints.Indexes.empty()) {
    fprintf(stderr, "No record passes the filter: nothing to export, %s not written.\n",
            settings.output.c_str());
    return 1;
  }
  int written = 0;
  if (!WriteTrack(session.Track(), settings, type, path.GoodPoints, written)) {
    fprintf(stderr, "Error save data\nFile: %s\nError: %s\n", settings.output.c_str(),
            ErrorText(kErrCurrent));
    return 1;
  }
  fprintf(report, "%d track points saved to file: %s\n", written, settings.output.c_str());
  return 0;
}
