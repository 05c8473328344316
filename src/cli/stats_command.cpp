/*
 * Prints the accuracy figures of one log. Each option is applied into StatsSettings, which holds
 * the accuracy options and the shared reference option. After loading, a reference log and --point
 * exclude each other. ComputeAccuracy then builds the report from the track and the filter, and it
 * is written either as labelled text lines or as one JSON object. A failed write is left for main
 * to report when it finishes the output.
 */
#include "stats_command.h"

#include "cli_output.h"
#include "cli_session.h"
#include "gps/accuracy_report.h"
#include "gps/time_text.h"
#include "reference_option.h"
#include "support/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;

// pointGiven marks --point on its own, because Reference becomes Log only after every option is
// read, and the clash with --reference is checked then.
struct StatsSettings {
  AccuracyOptions accuracy;
  ReferenceOption reference;
  bool pointGiven = false;
  bool json = false;
};

// "LAT,LON[,HEIGHT]" in degrees and metres; none unless two or three numbers.
std::optional<std::vector<double>> ParseNumbers(const std::string& text)
{
  std::vector<double> numbers;
  const char* cursor = text.c_str();
  while (true) {
    char* end = nullptr;
    numbers.push_back(strtod(cursor, &end));
    // Fails on text strtod cannot read, or on anything other than a comma or the end after a
    // number. For example, "52.1," fails, because strtod finds nothing after the comma.
    if (end == cursor || (*end != ',' && *end != 0))
      return std::nullopt;
    if (*end == 0)
      break;
    cursor = end + 1;
  }
  // "52.1,4.3" gives two numbers and "52.1,4.3,10" gives three; one number, or four, is refused.
  if (numbers.size() < 2 || numbers.size() > 3)
    return std::nullopt;
  return numbers;
}

bool ApplyPoint(StatsSettings& settings, const std::string& value)
{
  const std::optional<std::vector<double>> numbers = ParseNumbers(value);
  if (!numbers)
    return false;
  const double lat = (*numbers)[0];
  const double lon = (*numbers)[1];
  if (!IsGeodeticInRange(lat, lon)) {
    fprintf(stderr, "Point out of range: %s (latitude -90 to 90, longitude -180 to 180)\n", value.c_str());
    return false;
  }
  settings.accuracy.Reference = ReferenceKind::Point;
  // Without a third number the height is 0, and PointHasHeight keeps that apart from a given
  // height of 0.
  settings.accuracy.Point = {lat, lon, numbers->size() == 3 ? (*numbers)[2] : 0};
  settings.accuracy.PointHasHeight = numbers->size() == 3;
  settings.pointGiven = true;
  return true;
}

// Applies one option; false when it is unknown or its value does not parse.
bool ApplyOption(StatsSettings& settings, const std::string& name, const std::string& value)
{
  // The reference options are tried first, so --reference and --interpolate are never taken as
  // unknown.
  if (settings.reference.Take(name, value))
    return true;
  if (name == "point")
    return ApplyPoint(settings, value);
  if (name == "quality") {
    settings.accuracy.Qualities = ParseQualityList(value);
    return settings.accuracy.Qualities.has_value();
  }
  // --all takes no value; "--all=x" is a usage error.
  if (name == "all" && value.empty()) {
    settings.accuracy.Records = RecordChoice::All;
    return true;
  }
  if (name == "format" && (value == "text" || value == "json")) {
    settings.json = value == "json";
    return true;
  }
  return false;
}

std::string ChoiceText(const StatsSettings& settings)
{
  std::string text = settings.accuracy.Records == RecordChoice::Good ? "good (filter)" : "all with a position";
  if (settings.accuracy.Qualities) {
    text += ", quality";
    // Qualities is a bit set with one bit per fix quality. For example, a mask of 0b110 lists the
    // names of qualities 1 and 2.
    for (uint8_t quality = 0; quality < kFixQualities; ++quality)
      if ((*settings.accuracy.Qualities >> quality) & 1)
        text += std::string(" ") + QualityName(quality);
  }
  return text;
}

std::string ReferenceText(const StatsSettings& settings)
{
  const AccuracyOptions& options = settings.accuracy;
  // path is always set here, because Reference is Log only when --reference was given.
  if (options.Reference == ReferenceKind::Log)
    return "log " + *settings.reference.path + (settings.reference.interpolate ? ", interpolated" : "");
  if (options.Reference == ReferenceKind::Mean)
    return "mean position";
  const GeodeticPosition& point = options.Point;
  return FormatText("point %.9f, %.9f", point.Lat, point.Lon) +
         (options.PointHasHeight ? FormatText(", %.3f m", point.Height) : "");
}

std::string TextReport(const AccuracyReport& report, const StatsSettings& settings)
{
  const bool withLog = settings.accuracy.Reference == ReferenceKind::Log;
  std::string text = "Records: " + ChoiceText(settings) + "\nReference: " + ReferenceText(settings) + "\n";
  for (const FigureRow& row : FigureRows(report, withLog))
    text += row.Label + ": " + row.Value + (row.Reason.empty() ? "" : " (" + row.Reason + ")") + "\n";
  return text + kTimeToFirstFixNote + "\n";
}

std::string JsonNumber(FigureUnit unit, double value)
{
  switch (unit) {
  case FigureUnit::None:
    return FormatText("%.0f", value);
  case FigureUnit::Degrees:
    return FormatText("%.9f", value);
  case FigureUnit::Metres:
    return FormatText("%.4f", value);
  case FigureUnit::Seconds:
    return FormatText("%.3f", value);
  case FigureUnit::Time:
    // The value is multiplied by 1000 and rounded before it reaches TimeText. For example, 12.3456
    // becomes 12346.
    return '"' + TimeText(std::llround(value * 1000), "%Y-%m-%dT%H:%M:%SZ", TimeZoneShown::Utc) + '"';
  case FigureUnit::Share:
    return FormatText("%.6f", value);
  }
  return "null";
}

std::string JsonEntry(AccuracyFigure figure, const AccuracyReport& report)
{
  const AccuracyFigureInfo& info = FigureInfo(figure);
  const Figure& value = report.Get(figure);
  // A figure without a value is written as null, with its reason on standard error so the JSON
  // stays clean.
  if (!value.Value)
    fprintf(stderr, "%s: %s\n", info.Key, value.Reason.c_str());
  return std::string("\"") + info.Key + "\": " + (value.Value ? JsonNumber(info.Unit, *value.Value) : "null");
}

std::string QualityShareEntry(const std::vector<QualityShare>& shares)
{
  std::string text = "\"quality_share\": {";
  for (size_t k = 0; k < shares.size(); ++k)
    text += FormatText("%s\"%s\": %.6f", k > 0 ? ", " : "", QualityName(shares[k].Quality), shares[k].Share);
  return text + "}";
}

// The figures as one JSON object, the matched counts only with a reference log; the reasons
// for the nulls go to standard error.
std::string JsonReport(const AccuracyReport& report, bool withLog)
{
  std::vector<std::string> entries;
  // Every figure before Matched in the enum is written in enum order; Matched and Unmatched follow
  // the quality shares, and only with a log.
  for (int i = 0; i < static_cast<int>(AccuracyFigure::Matched); ++i)
    entries.push_back(JsonEntry(static_cast<AccuracyFigure>(i), report));
  entries.push_back(QualityShareEntry(report.Qualities));
  if (withLog)
    for (AccuracyFigure figure : {AccuracyFigure::Matched, AccuracyFigure::Unmatched})
      entries.push_back(JsonEntry(figure, report));
  std::string text = "{\n";
  for (size_t i = 0; i < entries.size(); ++i)
    text += "  " + entries[i] + (i + 1 < entries.size() ? ",\n" : "\n");
  return text + "}\n";
}

} // namespace

int RunStatsCommand(const CliArgs& args)
{
  if (args.files.size() != 1)
    return kUsageError;
  StatsSettings settings;
  for (const auto& [name, value] : args.options)
    if (!ApplyOption(settings, name, value))
      return kUsageError;
  // --interpolate without a path, an empty path, or --reference together with --point is a usage
  // error.
  if (!settings.reference.IsValid() || (settings.reference.path && settings.pointGiven))
    return kUsageError;
  if (settings.reference.path)
    settings.accuracy.Reference = ReferenceKind::Log;

  CliSession session(args);
  if (!session.Load(args.files[0]) || !settings.reference.Apply(session))
    return 1;
  const AccuracyReport report = ComputeAccuracy(session.Track(), session.Filter(), settings.accuracy);
  const bool withLog = settings.accuracy.Reference == ReferenceKind::Log;
  WriteOutput(settings.json ? JsonReport(report, withLog) : TextReport(report, settings));
  return 0; // a failed write is reported as the output is finished
}
