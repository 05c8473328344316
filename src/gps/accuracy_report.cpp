/*
 * Builds an AccuracyReport from a track. ReadRecords reads every record's position once and picks
 * the chosen records. With a reference log, MatchedRecords narrows these to the records that have
 * a reference difference. The mean is taken over the records used, and the samples are laid out in
 * east/north/up metres: as the log's differences, or from the point, or from the mean.
 * ComputePointFigures then fills the spread and error figures. Availability, time to first fix and
 * quality shares look at every record of the log, not only the ones used. FigureRows and
 * FigureRowsTsv turn the finished figures into text rows.
 */
#include "accuracy_report.h"

#include "gps_data_array.h"
#include "reference_match.h"
#include "support/text.h"
#include "time_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// The index is the GGA quality number, so QualityName and QualityFromText both depend on this
// order.
constexpr std::array<const char*, kFixQualities> kQualityNames = {
    "invalid", "gps", "dgps", "pps", "rtk_fixed", "rtk_float", "estimated", "manual", "simulation"};
constexpr const char* kNoGoodFix = "no records used";

Figure& At(FigureSet& figures, AccuracyFigure figure)
{
  return figures[static_cast<size_t>(figure)];
}

// With no set, every record passes. With a set, the quality's bit must be on: 0b110 takes
// qualities 1 and 2. A quality at or above kFixQualities never passes once a set is given.
bool QualityTaken(const EpochPosition& epoch, const std::optional<uint16_t>& qualities)
{
  return !qualities || (epoch.Quality < kFixQualities && ((*qualities >> epoch.Quality) & 1) != 0);
}

// One pass over the records, which lie far apart in memory: the position of each, and the
// records the options take, in track order.
std::vector<int> ReadRecords(const GPSDataArray& track, const FilterSettings& filter,
                             const AccuracyOptions& options, std::vector<EpochPosition>& epochs)
{
  std::vector<int> chosen;
  epochs.reserve(static_cast<size_t>(track.Count()));
  const DataGPS* previous = nullptr;
  // epochs gets an entry for every record, chosen or not, so one index addresses the track, epochs
  // and chosen alike.
  for (int i = 0; i < track.Count(); ++i) {
    const DataGPS& record = *track.Record(i);
    const EpochPosition& epoch = epochs.emplace_back(EpochPositionOf(record));
    const bool taken = options.Records == RecordChoice::Good ? IsGoodRecord(record, filter, previous)
                                                             : epoch.HasPosition;
    if (taken && QualityTaken(epoch, options.Qualities))
      chosen.push_back(i);
    // The filter is given the record just before in the track, whether or not that record was
    // taken.
    previous = &record;
  }
  return chosen;
}

// A step of longitude the short way round.
double ShortStep(double degrees)
{
  // It wraps once by 360. For example, 179 - (-179) = 358 becomes -2.
  return degrees > 180 ? degrees - 360 : degrees < -180 ? degrees + 360 : degrees;
}

// Longitudes averaged as steps from the first, so a cloud across the antimeridian stays whole.
std::optional<GeodeticPosition> MeanPosition(const std::vector<EpochPosition>& epochs,
                                             const std::vector<int>& used, bool& hasHeight)
{
  hasHeight = false;
  if (used.empty())
    return std::nullopt;
  // Every longitude is measured from this anchor. For lons 179.8 and -179.6 the steps are 0 and
  // 0.6, the mean step is 0.3, and remainder(180.1, 360) gives -179.9 rather than about 0.
  const double firstLon = epochs[static_cast<size_t>(used.front())].Position.Lon;
  double lat = 0;
  double lonStep = 0;
  double height = 0;
  int heights = 0;
  for (int index : used) {
    const EpochPosition& epoch = epochs[static_cast<size_t>(index)];
    lat += epoch.Position.Lat;
    lonStep += ShortStep(epoch.Position.Lon - firstLon);
    if (epoch.HasHeight) {
      height += epoch.Position.Height;
      ++heights;
    }
  }
  // Latitude and longitude are averaged over every record used, and height only over those that
  // have one.
  const auto count = static_cast<double>(used.size());
  hasHeight = heights > 0;
  return GeodeticPosition{lat / count, std::remainder(firstLon + lonStep / count, 360.0),
                          hasHeight ? height / heights : 0};
}

void SetMean(const std::optional<GeodeticPosition>& mean, bool hasHeight, FigureSet& figures)
{
  using enum AccuracyFigure;
  At(figures, MeanLat) = mean ? Figure::Of(mean->Lat) : Figure::Missing(kNoGoodFix);
  At(figures, MeanLon) = mean ? Figure::Of(mean->Lon) : Figure::Missing(kNoGoodFix);
  // When no record is used, all three figures are missing with the same reason. Height has a
  // reason of its own when records exist but none has a height.
  if (!mean)
    At(figures, MeanHeight) = Figure::Missing(kNoGoodFix);
  else
    At(figures, MeanHeight) = hasHeight ? Figure::Of(mean->Height)
                                        : Figure::Missing("no records with a height (RMC gives none)");
}

EnuSample SampleOf(const EpochPosition& epoch, int index, const EnuVector& enu, bool hasHeight)
{
  return {enu.E, enu.N, enu.U, epoch.TimeMs, index, epoch.Quality, hasHeight};
}

// Positions in the plane at the origin; one without a height lies level with the origin.
std::vector<EnuSample> SamplesAt(const GeodeticPosition& origin,
                                 const std::vector<EpochPosition>& epochs,
                                 const std::vector<int>& used, bool originHasHeight)
{
  const EnuFrame frame(origin);
  std::vector<EnuSample> samples;
  samples.reserve(used.size());
  for (int index : used) {
    const EpochPosition& epoch = epochs[static_cast<size_t>(index)];
    GeodeticPosition position = epoch.Position;
    // A record without a height is set level with the origin, so its U is 0, and the sample is
    // flagged without a height. It is also flagged when the origin itself has none.
    if (!epoch.HasHeight)
      position.Height = origin.Height;
    samples.push_back(SampleOf(epoch, index, frame.ToEnu(position), epoch.HasHeight && originHasHeight));
  }
  return samples;
}

void SetAvailability(const std::vector<EpochPosition>& epochs, AccuracyReport& report)
{
  std::vector<int64_t> times;
  times.reserve(epochs.size());
  int withFix = 0;
  for (const EpochPosition& epoch : epochs) {
    // A time of 0 counts as no time. Fixes are counted over every record, whether chosen or not.
    if (epoch.TimeMs != 0)
      times.push_back(epoch.TimeMs);
    withFix += epoch.HasPosition;
  }
  Figure& availability = At(report.Figures, AccuracyFigure::Availability);
  report.EpochIntervalMs = EpochIntervalMs(times);
  if (!report.EpochIntervalMs) {
    availability = Figure::Missing("needs at least 2 records at different times");
    return;
  }
  const auto [first, last] = std::ranges::minmax(times);
  const auto interval = static_cast<double>(*report.EpochIntervalMs);
  // Epochs are counted from the span and the interval. For times 0 to 9000 ms at 1000 ms, that is
  // 9 + 1 = 10 expected epochs, and 8 fixes give 0.8. Gaps lower the share.
  report.ExpectedEpochs = static_cast<int>(std::llround(static_cast<double>(last - first) / interval)) + 1;
  availability = Figure::Of(static_cast<double>(withFix) / report.ExpectedEpochs);
}

void SetTimeToFirstFix(const std::vector<EpochPosition>& epochs, const std::vector<int>& chosen,
                       FigureSet& figures)
{
  Figure& ttff = At(figures, AccuracyFigure::Ttff);
  // Counting starts at the first record in track order that has a time, not at the smallest time.
  const auto first = std::ranges::find_if(epochs, [](const EpochPosition& e) { return e.TimeMs != 0; });
  if (chosen.empty() || first == epochs.end()) {
    ttff = Figure::Missing(chosen.empty() ? "no good fix in the log" : "no record has a time");
    return;
  }
  const int64_t fix = epochs[static_cast<size_t>(chosen.front())].TimeMs;
  // A fix that comes before that first time counts as 0. For a first time of 10000 ms and a first
  // fix at 25500 ms, the result is 15.5 s.
  ttff = fix != 0 ? Figure::Of(static_cast<double>(std::max<int64_t>(fix - first->TimeMs, 0)) / 1000)
                  : Figure::Missing("the first good fix has no time");
}

std::vector<QualityShare> QualityShares(const std::vector<EpochPosition>& epochs)
{
  // Slots 0 to 8 hold the GGA qualities, slot kFixQualities holds any other number, and the last
  // slot holds kNoQuality.
  std::array<int, kFixQualities + 2> counts{}; // the qualities, any other, none
  for (const EpochPosition& epoch : epochs)
    ++counts[epoch.Quality == kNoQuality ? kFixQualities + 1 : std::min<int>(epoch.Quality, kFixQualities)];
  std::vector<QualityShare> shares;
  for (size_t slot = 0; slot < counts.size(); ++slot) {
    if (counts[slot] == 0)
      continue;
    // The catch-all slot reports the number kFixQualities as its quality. Shares are taken over
    // every record, so they add up to 1.
    const auto quality = static_cast<uint8_t>(slot == kFixQualities + 1 ? kNoQuality : slot);
    shares.push_back({quality, counts[slot], static_cast<double>(counts[slot]) / std::ssize(epochs)});
  }
  return shares;
}

// With a reference log: the chosen records that met a reference epoch, as their differences.
std::vector<int> MatchedRecords(const GPSDataArray& track, const std::vector<int>& chosen,
                                AccuracyReport& report)
{
  using enum AccuracyFigure;
  std::vector<int> matched;
  const ReferenceMatch* reference = track.Reference();
  // With no reference, used comes back empty, so the mean and sample figures end up missing.
  // ComputeAccuracy then writes this note into them through ExplainWith.
  if (reference == nullptr) {
    report.ReferenceNote = "No reference log loaded";
    At(report.Figures, Matched) = Figure::Missing(report.ReferenceNote);
    At(report.Figures, Unmatched) = Figure::Missing(report.ReferenceNote);
    return matched;
  }
  report.ReferenceNote = reference->Note;
  for (int index : chosen)
    if (track.ReferenceDiffAt(index) != nullptr)
      matched.push_back(index);
  At(report.Figures, Matched) = Figure::Of(static_cast<double>(matched.size()));
  // Unmatched counts the chosen records that have no reference difference.
  At(report.Figures, Unmatched) = Figure::Of(static_cast<double>(chosen.size() - matched.size()));
  return matched;
}

std::vector<EnuSample> DifferenceSamples(const GPSDataArray& track,
                                         const std::vector<EpochPosition>& epochs,
                                         const std::vector<int>& matched)
{
  std::vector<EnuSample> samples;
  samples.reserve(matched.size());
  for (int index : matched) {
    // matched holds only the indices whose difference was non-null above.
    const ReferenceDiff& diff = *track.ReferenceDiffAt(index);
    samples.push_back(SampleOf(epochs[static_cast<size_t>(index)], index, diff.Delta, diff.HasHeight));
  }
  return samples;
}

// A quality's name or number.
std::optional<int> QualityFromText(std::string_view text)
{
  // Names are tried first. Otherwise the text must be a whole decimal number from 0 to 8, so "3x",
  // "-1" and "9" are all refused.
  const auto named = std::ranges::find(kQualityNames, text);
  if (named != kQualityNames.end())
    return static_cast<int>(named - kQualityNames.begin());
  int quality = -1;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, quality);
  if (text.empty() || error != std::errc() || last != end || quality < 0 || quality >= kFixQualities)
    return std::nullopt;
  return quality;
}

// The figures that empty samples leave out say what emptied them.
void ExplainWith(const std::string& note, FigureSet& figures)
{
  using enum AccuracyFigure;
  // Only figures still without a value take the note. Figures that already have their own reason
  // or a value keep it.
  for (AccuracyFigure figure : {MeanLat, MeanLon, MeanHeight, SigmaE, SigmaN, SigmaU, Cep50, Cep95,
                                Cep99, Cep50Formula, Drms2, RmsH, RmsV, MaxH, MaxHTime})
    if (!At(figures, figure).Value)
      At(figures, figure).Reason = note;
}

} // namespace

const char* QualityName(uint8_t quality)
{
  if (quality == kNoQuality)
    return "no_gga";
  return quality < kFixQualities ? kQualityNames[quality] : "unknown";
}

std::optional<uint16_t> ParseQualityList(std::string_view list)
{
  // An empty list or an empty item such as "1,,2" fails, because QualityFromText rejects empty
  // text. For example, "gps,4" sets bits 1 and 4, which is 18.
  uint16_t qualities = 0;
  while (true) {
    const size_t comma = list.find(',');
    const std::optional<int> quality = QualityFromText(list.substr(0, comma));
    if (!quality)
      return std::nullopt;
    qualities |= static_cast<uint16_t>(1u << *quality);
    if (comma == list.npos)
      return qualities;
    list.remove_prefix(comma + 1);
  }
}

AccuracyReport ComputeAccuracy(const GPSDataArray& track, const FilterSettings& filter,
                               const AccuracyOptions& options)
{
  AccuracyReport report;
  std::vector<EpochPosition> epochs;
  const std::vector<int> chosen = ReadRecords(track, filter, options, epochs);
  const bool withLog = options.Reference == ReferenceKind::Log;
  // ReferenceNote stays empty unless MatchedRecords runs, so the ExplainWith step below only
  // applies with a log.
  const std::vector<int> used = withLog ? MatchedRecords(track, chosen, report) : chosen;
  if (!withLog) {
    At(report.Figures, AccuracyFigure::Matched) = Figure::Missing("with a reference log only");
    At(report.Figures, AccuracyFigure::Unmatched) = Figure::Missing("with a reference log only");
  }
  bool meanHasHeight = false;
  const std::optional<GeodeticPosition> mean = MeanPosition(epochs, used, meanHasHeight);
  SetMean(mean, meanHasHeight, report.Figures);
  if (withLog) {
    report.Samples = DifferenceSamples(track, epochs, used);
  } else if (options.Reference == ReferenceKind::Point) {
    report.Origin = options.Point;
    // A point without a height takes the mean's height, or 0. SamplesAt then flags every sample
    // without a height, so U does not count.
    if (!options.PointHasHeight)
      report.Origin->Height = mean ? mean->Height : 0;
    report.Samples = SamplesAt(*report.Origin, epochs, used, options.PointHasHeight);
  } else if (mean) {
    report.Origin = mean;
    report.Samples = SamplesAt(*mean, epochs, used, meanHasHeight);
  }
  // With the mean as origin, the RMS and max errors are reported missing. Only a point or a log
  // counts as a given reference.
  ComputePointFigures(report.Samples, options.Reference != ReferenceKind::Mean, report.Figures);
  if (options.Reference == ReferenceKind::Point && !options.PointHasHeight)
    At(report.Figures, AccuracyFigure::RmsV) = Figure::Missing("the reference point has no height");
  if (report.Samples.empty() && !report.ReferenceNote.empty())
    ExplainWith(report.ReferenceNote, report.Figures);
  // These steps use all epochs, and time to first fix uses chosen, so a reference log leaves them
  // unchanged.
  SetAvailability(epochs, report);
  SetTimeToFirstFix(epochs, chosen, report.Figures);
  report.Qualities = QualityShares(epochs);
  return report;
}

namespace {

std::string ValueText(FigureUnit unit, double value)
{
  switch (unit) {
  case FigureUnit::None:
    return FormatText("%.0f", value);
  case FigureUnit::Degrees:
    return FormatText("%.9f", value);
  case FigureUnit::Metres:
    return FormatText("%.3f m", value);
  case FigureUnit::Seconds:
    return FormatText("%.1f s", value);
  case FigureUnit::Time:
    // Time figures are held in seconds, like MaxHTime, so they are turned back into milliseconds
    // for TimeText.
    return TimeText(std::llround(value * 1000));
  case FigureUnit::Share:
    // A share is stored as a fraction: 0.985 prints as "98.5 %".
    return FormatText("%.1f %%", value * 100);
  }
  return "";
}

} // namespace

std::vector<FigureRow> FigureRows(const AccuracyReport& report, bool withReferenceLog)
{
  std::vector<FigureRow> rows;
  for (int i = 0; i < kAccuracyFigureCount; ++i) {
    const auto figure = static_cast<AccuracyFigure>(i);
    // The matched counts appear only with a reference log. Every other figure gets a row, missing
    // or not.
    if (!withReferenceLog && (figure == AccuracyFigure::Matched || figure == AccuracyFigure::Unmatched))
      continue;
    const AccuracyFigureInfo& info = FigureInfo(figure);
    const Figure& value = report.Get(figure);
    rows.push_back({info.Label, value.Value ? ValueText(info.Unit, *value.Value) : "-", value.Reason});
  }
  rows.push_back({"Fix quality", QualitySharesText(report.Qualities), ""});
  return rows;
}

std::string QualitySharesText(const std::vector<QualityShare>& shares)
{
  std::string text;
  for (const QualityShare& share : shares)
    text += FormatText("%s%s %.1f %%", text.empty() ? "" : ", ", QualityName(share.Quality),
                       share.Share * 100);
  // With no shares at all, the text is "-", the same as a missing figure.
  return text.empty() ? "-" : text;
}

std::string FigureRowsTsv(const std::vector<FigureRow>& rows)
{
  std::string text;
  for (const FigureRow& row : rows)
    text += row.Label + '\t' + row.Value + '\t' + row.Reason + '\n';
  return text;
}
