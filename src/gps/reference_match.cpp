/*
 * Matches each record of a log to the reference epoch at its time and turns the difference into
 * east/north/up metres. Records become EpochPositions first. The reference epochs that take part
 * are copied and sorted by time once, and a tolerance comes from both logs' intervals unless the
 * options give one. A binary search over the log's time span gives the no-reference note before
 * any matching. EpochFinder then keeps a cursor into the sorted epochs that mostly steps forward,
 * and answers each record with an exact epoch, an interpolated one, or the nearer one within
 * tolerance.
 */
#include "reference_match.h"

#include "filter.h"
#include "gps_data_array.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

namespace {

constexpr int64_t kMaxToleranceMs = 500;
// With a 1000 ms reference interval, epochs up to 2000 ms apart are interpolated between.
constexpr int64_t kInterpolationIntervals = 2;

bool TakesPart(const EpochPosition& epoch)
{
  // A TimeMs of 0 marks a record without a time, so such epochs are skipped like those without a
  // fix.
  return epoch.HasPosition && epoch.TimeMs != 0;
}

std::vector<int64_t> TimesOf(std::span<const EpochPosition> epochs)
{
  std::vector<int64_t> times;
  times.reserve(epochs.size());
  for (const EpochPosition& epoch : epochs)
    if (TakesPart(epoch))
      times.push_back(epoch.TimeMs);
  return times;
}

// The reference epochs that take part, in time order (already so in a log without jumps).
std::vector<EpochPosition> OrderedEpochs(std::span<const EpochPosition> reference)
{
  std::vector<EpochPosition> epochs;
  epochs.reserve(reference.size());
  std::ranges::copy_if(reference, std::back_inserter(epochs), TakesPart);
  if (!std::ranges::is_sorted(epochs, {}, &EpochPosition::TimeMs))
    std::ranges::stable_sort(epochs, {}, &EpochPosition::TimeMs);
  return epochs;
}

int64_t DefaultTolerance(std::optional<int64_t> logInterval, std::optional<int64_t> refInterval)
{
  // A missing interval counts as 1000 ms, so it can never pull the result below the 500 ms cap.
  // Example: a log interval of 200 and a reference interval of 1000 give 100 ms; with neither
  // interval known the result is 500 ms.
  const int64_t shorter = std::min(logInterval.value_or(2 * kMaxToleranceMs),
                                   refInterval.value_or(2 * kMaxToleranceMs));
  return std::min(shorter / 2, kMaxToleranceMs);
}

bool AnyEpochWithin(const std::vector<EpochPosition>& epochs, int64_t first, int64_t last)
{
  // Needs epochs sorted by time: true when some epoch falls in first..last inclusive.
  const auto from = std::ranges::lower_bound(epochs, first, {}, &EpochPosition::TimeMs);
  return from != epochs.end() && from->TimeMs <= last;
}

// The position between two epochs at the time; the quality of the nearer one.
EpochPosition Interpolated(const EpochPosition& before, const EpochPosition& after, int64_t timeMs)
{
  // The caller passes before < timeMs < after, so the divisor is never zero. Example: epochs at
  // 1000 and 2000, time 1300: share 0.3, and the quality is that of the epoch at 1000.
  const double share = static_cast<double>(timeMs - before.TimeMs) /
                       static_cast<double>(after.TimeMs - before.TimeMs);
  EpochPosition between = share < 0.5 ? before : after;
  between.TimeMs = timeMs;
  const GeodeticPosition& a = before.Position;
  const GeodeticPosition& b = after.Position;
  // Longitudes across the antimeridian step the short way round.
  const double lonStep = std::remainder(b.Lon - a.Lon, 360.0);
  between.Position = {a.Lat + (b.Lat - a.Lat) * share,
                      std::remainder(a.Lon + lonStep * share, 360.0),
                      a.Height + (b.Height - a.Height) * share};
  between.HasHeight = before.HasHeight && after.HasHeight;
  return between;
}

ReferenceDiff DiffFrom(const EpochPosition& record, const EpochPosition& reference)
{
  const bool heights = record.HasHeight && reference.HasHeight;
  GeodeticPosition position = record.Position;
  if (!heights)
    position.Height = reference.Position.Height; // level with the reference: E and N only
  return {EnuFrame(reference.Position).ToEnu(position), reference.Quality, heights, true};
}

class EpochFinder {
public:
  EpochFinder(const std::vector<EpochPosition>& epochs, const MatchOptions& options,
              int64_t toleranceMs, std::optional<int64_t> refInterval)
      : m_epochs(epochs), m_interpolate(options.Interpolate && refInterval.has_value()),
        m_toleranceMs(toleranceMs), m_maxGapMs(kInterpolationIntervals * refInterval.value_or(0))
  {
  }

  // The reference at the time, if any; times mostly rise, so the cursor mostly steps forward.
  std::optional<EpochPosition> At(int64_t timeMs)
  {
    // When time falls back, the cursor is found again by binary search, after which the forward
    // loop does nothing.
    if (timeMs < m_lastTime)
      m_after = std::ranges::upper_bound(m_epochs, timeMs, {}, &EpochPosition::TimeMs) - m_epochs.begin();
    while (m_after < m_epochs.size() && m_epochs[m_after].TimeMs <= timeMs)
      ++m_after;
    m_lastTime = timeMs;
    const EpochPosition* before = m_after > 0 ? &m_epochs[m_after - 1] : nullptr;
    const EpochPosition* after = m_after < m_epochs.size() ? &m_epochs[m_after] : nullptr;
    // An exact epoch wins over interpolation.
    if (before != nullptr && before->TimeMs == timeMs)
      return *before;
    if (m_interpolate && before != nullptr && after != nullptr &&
        after->TimeMs - before->TimeMs <= m_maxGapMs)
      return Interpolated(*before, *after, timeMs);
    const EpochPosition* nearer = before;
    // The strict comparison sends a tie to the earlier epoch: time 1500 between 1000 and 2000
    // takes 1000.
    if (nearer == nullptr || (after != nullptr && after->TimeMs - timeMs < timeMs - before->TimeMs))
      nearer = after;
    if (nearer != nullptr && std::abs(nearer->TimeMs - timeMs) <= m_toleranceMs)
      return *nearer;
    return std::nullopt;
  }

private:
  const std::vector<EpochPosition>& m_epochs;
  bool m_interpolate;
  int64_t m_toleranceMs;
  int64_t m_maxGapMs;
  size_t m_after = 0; // the first epoch after the last time asked
  int64_t m_lastTime = 0;
};

} // namespace

EpochPosition EpochPositionOf(const DataGPS& record)
{
  EpochPosition epoch;
  epoch.TimeMs = record.Time;
  epoch.HasPosition = HasPosition(record);
  // GGA is preferred over RMC. An RMC-only record keeps HasHeight false and quality kNoQuality,
  // and a record with neither keeps the default position.
  if (record.Flags & GPS_GGA) {
    epoch.Position = {record.GGA.Lat, record.GGA.Lon,
                      record.GGA.Altitude + record.GGA.GeoidSeparation};
    epoch.Quality = record.GGA.Quality;
    epoch.HasHeight = true;
  } else if (record.Flags & GPS_RMC) {
    epoch.Position = {record.RMC.Lat, record.RMC.Lon, 0};
  }
  return epoch;
}

std::vector<EpochPosition> EpochPositions(const GPSDataArray& track)
{
  std::vector<EpochPosition> epochs;
  epochs.reserve(static_cast<size_t>(track.Count()));
  for (int i = 0; i < track.Count(); ++i)
    epochs.push_back(EpochPositionOf(*track.Record(i)));
  return epochs;
}

ReferenceMatch MatchPositions(std::span<const EpochPosition> log,
                              std::span<const EpochPosition> reference, const MatchOptions& options)
{
  ReferenceMatch match;
  // One diff per log record, so indexes line up; a record that takes no part or meets no epoch
  // keeps Matched false.
  match.Diffs.resize(log.size());
  const std::vector<EpochPosition> epochs = OrderedEpochs(reference);
  const std::vector<int64_t> logTimes = TimesOf(log);
  // A log without any usable record returns zero counts and no note.
  if (logTimes.empty())
    return match;
  std::vector<int64_t> refTimes(epochs.size());
  std::ranges::transform(epochs, refTimes.begin(), &EpochPosition::TimeMs);
  const std::optional<int64_t> refInterval = EpochIntervalMs(refTimes);
  const int64_t tolerance =
      options.ToleranceMs.value_or(DefaultTolerance(EpochIntervalMs(logTimes), refInterval));
  const auto [first, last] = std::ranges::minmax(logTimes);
  // Widened by the tolerance on both sides; when this fails, every record that takes part counts
  // as unmatched.
  if (!AnyEpochWithin(epochs, first - tolerance, last + tolerance)) {
    match.Note = kNoReferenceInSpan;
    match.Unmatched = static_cast<int>(logTimes.size());
    return match;
  }
  EpochFinder finder(epochs, options, tolerance, refInterval);
  for (size_t i = 0; i < log.size(); ++i) {
    if (!TakesPart(log[i]))
      continue;
    if (const std::optional<EpochPosition> at = finder.At(log[i].TimeMs)) {
      match.Diffs[i] = DiffFrom(log[i], *at);
      ++match.Matched;
    } else {
      ++match.Unmatched;
    }
  }
  return match;
}

ReferenceMatch MatchReference(const GPSDataArray& track, const GPSDataArray& reference,
                              const MatchOptions& options)
{
  return MatchPositions(EpochPositions(track), EpochPositions(reference), options);
}

std::optional<NMEADate> FirstRecordDay(const GPSDataArray& track)
{
  using namespace std::chrono;
  for (int i = 0; i < track.Count(); ++i) {
    if (track.Record(i)->Time == 0)
      continue;
    // Time is read as milliseconds since the system clock's epoch, and flooring to days gives the
    // UTC date even before 1970.
    const year_month_day day{floor<days>(sys_time<milliseconds>(milliseconds(track.Record(i)->Time)))};
    return NMEADate{static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                    static_cast<int>(static_cast<unsigned>(day.day()))};
  }
  return std::nullopt;
}
