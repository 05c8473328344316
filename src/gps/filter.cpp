#include "filter.h"

#include "support/checked_math.h"
#include "support/text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kQualityDOPLimit = 5.99; // the quality test's own limit, apart from MaxDOP
constexpr int kLeastSats = 3;             // GGA in use, GSA in the solution, GSV in view

bool HasAll(const DataGPS& record, uint16_t flags)
{
  return (record.Flags & flags) == flags;
}

bool BothZero(double a, double b)
{
  return a == 0 && b == 0;
}

// Every fix: GPS, differential, PPS, RTK fixed and float, dead reckoning.
bool IsKnownQuality(uint8_t quality)
{
  return quality >= 1 && quality <= 6;
}

FilterVerdict Fail(FilterCheck check, double value = 0, double limit = 0, char name = 0)
{
  return {check, value, limit, 0, name};
}

// The first DOP of the GSA above the limit, as a failure of the check; none when all are within.
FilterVerdict GSADOPAbove(const GSABlock& gsa, double limit, FilterCheck check)
{
  if (gsa.PDOP > limit)
    return Fail(check, gsa.PDOP, limit, 'P');
  if (gsa.HDOP > limit)
    return Fail(check, gsa.HDOP, limit, 'H');
  if (gsa.VDOP > limit)
    return Fail(check, gsa.VDOP, limit, 'V');
  return {};
}

FilterVerdict GSAQuality(const DataGPS& record)
{
  const GSABlock& gsa = record.GSA;
  if (gsa.FixMode != 2 && gsa.FixMode != 3)
    return Fail(FilterCheck::GSAFix, gsa.FixMode);
  if (FilterVerdict dop = GSADOPAbove(gsa, kQualityDOPLimit, FilterCheck::FixedGSADOP); !dop.IsGood())
    return dop;
  if (record.UsedSatCount() < kLeastSats)
    return Fail(FilterCheck::GSASats, record.UsedSatCount(), kLeastSats);
  return {};
}

// A position sentence's place can be shown: not (0, 0) degrees, which receivers write without
// a fix, and with the plane position its conversion gave (none beyond the Mercator limit, so
// none at a pole).
template <class Block> bool IsUsablePlace(const Block& block)
{
  return !BothZero(block.Lat, block.Lon) && !BothZero(block.Northing, block.Easting);
}

// Every position sentence the record has gives a place that can be shown.
bool PlacesUsable(const DataGPS& record)
{
  return (!(record.Flags & GPS_RMC) || IsUsablePlace(record.RMC)) &&
         (!(record.Flags & GPS_GGA) || IsUsablePlace(record.GGA)) &&
         (!(record.Flags & GPS_GLL) || IsUsablePlace(record.GLL));
}

// The fixed quality test. Its first check takes the places as HasPosition does and the later
// ones the fix marks, so that a good record always has a position the path can show.
FilterVerdict QualityVerdict(const DataGPS& record)
{
  if ((record.Flags & (GPS_GGA | GPS_RMC)) == 0 || !PlacesUsable(record))
    return Fail(FilterCheck::NoPosition);
  if (record.Flags & GPS_GGA) {
    const GGABlock& gga = record.GGA;
    if (!IsKnownQuality(gga.Quality))
      return Fail(FilterCheck::Quality, gga.Quality);
    if (gga.HDOP > kQualityDOPLimit)
      return Fail(FilterCheck::FixedHDOP, gga.HDOP, kQualityDOPLimit, 'H');
  }
  if (record.Flags & GPS_GSA) {
    if (FilterVerdict gsa = GSAQuality(record); !gsa.IsGood())
      return gsa;
  }
  if ((record.Flags & GPS_GSV) && record.GSV.SatsInView < kLeastSats)
    return Fail(FilterCheck::GSVSats, record.GSV.SatsInView, kLeastSats);
  if ((record.Flags & GPS_RMC) && record.RMC.Status != 'A')
    return Fail(FilterCheck::RMCStatus, 0, 0, record.RMC.Status);
  return {};
}

// Satellites in use: GGA's count, unless the GSA lists name more. Receivers of several
// systems write "00" there, the count of one system in each system's GGA, or at most 12.
int SatsInUse(const DataGPS& record)
{
  const int listed = (record.Flags & GPS_GSA) ? record.UsedSatCount() : 0;
  return std::max(record.GGA.SatsInUse, listed);
}

// The limits of the settings on the record's own values.
FilterVerdict LimitsVerdict(const DataGPS& record, const FilterSettings& settings)
{
  if (record.Flags & GPS_GGA) {
    const GGABlock& gga = record.GGA;
    if (const int inUse = SatsInUse(record); inUse < kLeastSats)
      return Fail(FilterCheck::GGASats, inUse, kLeastSats);
    if (gga.HDOP > settings.MaxDOP)
      return Fail(FilterCheck::HDOP, gga.HDOP, settings.MaxDOP, 'H');
  }
  if (record.Flags & GPS_GSA)
    return GSADOPAbove(record.GSA, settings.MaxDOP, FilterCheck::GSADOP);
  return {};
}

double Seconds(const DataGPS& from, const DataGPS& to)
{
  return static_cast<double>(to.Time - from.Time) / kMsPerSecond;
}

// A difference of two plane coordinates, without the overflow of an int32 subtraction.
int64_t Difference(int32_t to, int32_t from)
{
  return static_cast<int64_t>(to) - from;
}

int32_t PlaneDistance(int32_t fromNorthing, int32_t fromEasting, int32_t toNorthing,
                      int32_t toEasting)
{
  const double dN = static_cast<double>(Difference(toNorthing, fromNorthing));
  const double dE = static_cast<double>(Difference(toEasting, fromEasting));
  // Truncated toward zero; no two plane positions are 2^31 m apart, but never convert past it.
  const double distance = CheckedSqrt(dN * dN + dE * dE);
  return static_cast<int32_t>(std::min(distance, double(std::numeric_limits<int32_t>::max())));
}

// GGA and RMC of one record agree on the plane position.
FilterVerdict MoveDiffVerdict(const DataGPS& record, const FilterSettings& settings)
{
  if (!HasAll(record, GPS_GGA | GPS_RMC) || !settings.CheckMoveDiff || settings.MaxMoveDiff <= 0)
    return {};
  const int64_t dN = std::abs(Difference(record.GGA.Northing, record.RMC.Northing));
  const int64_t dE = std::abs(Difference(record.GGA.Easting, record.RMC.Easting));
  const int64_t apart = std::max(dN, dE);
  if (apart <= settings.MaxMoveDiff)
    return {};
  return Fail(FilterCheck::MoveDiff, static_cast<double>(apart), settings.MaxMoveDiff);
}

// The speed changed too fast since the previous record.
FilterVerdict SpeedIncVerdict(const DataGPS& record, const FilterSettings& settings,
                              const DataGPS* previous)
{
  if (previous == nullptr || !settings.CheckSpeedInc || previous->Time == 0 ||
      record.Time <= previous->Time)
    return {};
  const double increment = SpeedIncrementFrom(*previous, record).value_or(-1);
  if (increment < 0 || increment <= settings.MaxSpeedInc)
    return {};
  FilterVerdict verdict = Fail(FilterCheck::SpeedInc, increment, settings.MaxSpeedInc);
  verdict.Seconds = Seconds(*previous, record);
  return verdict;
}

// GGA and RMC report the same step from the previous record.
FilterVerdict PrevDiffVerdict(const DataGPS& record, const FilterSettings& settings,
                              const DataGPS* previous)
{
  const uint16_t both = GPS_GGA | GPS_RMC;
  if (!settings.CheckPrevDiff || previous == nullptr || !HasAll(*previous, both) ||
      !HasAll(record, both) || settings.MaxPrevDiff <= 0)
    return {};
  const int32_t gga = GGADistance(*previous, record);
  const int32_t rmc = RMCDistance(*previous, record);
  const int64_t differ = std::abs(Difference(gga, rmc));
  if (gga >= 0 && rmc >= 0 && differ <= settings.MaxPrevDiff)
    return {};
  return Fail(FilterCheck::PrevDiff, static_cast<double>(differ), settings.MaxPrevDiff);
}

} // namespace

bool HasPosition(const DataGPS& record)
{
  if ((record.Flags & GPS_RMC) && record.RMC.Status != 'A')
    return false;
  if ((record.Flags & GPS_GGA) && record.GGA.Quality == 0)
    return false;
  return (record.Flags & (GPS_RMC | GPS_GGA | GPS_GLL)) != 0 && PlacesUsable(record);
}

bool PassesQuality(const DataGPS& record)
{
  return QualityVerdict(record).IsGood();
}

FilterVerdict CheckRecord(const DataGPS& record, const FilterSettings& settings,
                          const DataGPS* previous)
{
  for (FilterVerdict verdict : {QualityVerdict(record), LimitsVerdict(record, settings),
                                MoveDiffVerdict(record, settings)}) {
    if (!verdict.IsGood())
      return verdict;
  }
  if (FilterVerdict speed = SpeedIncVerdict(record, settings, previous); !speed.IsGood())
    return speed;
  return PrevDiffVerdict(record, settings, previous);
}

bool IsGoodRecord(const DataGPS& record, const FilterSettings& settings, const DataGPS* previous)
{
  return CheckRecord(record, settings, previous).IsGood();
}

FilterGroup GroupOf(FilterCheck check)
{
  switch (check) {
  case FilterCheck::None:
    return FilterGroup::Good;
  case FilterCheck::FixedHDOP:
  case FilterCheck::FixedGSADOP:
  case FilterCheck::HDOP:
  case FilterCheck::GSADOP:
    return FilterGroup::DOP;
  case FilterCheck::MoveDiff:
    return FilterGroup::MoveDiff;
  case FilterCheck::SpeedInc:
    return FilterGroup::SpeedInc;
  case FilterCheck::PrevDiff:
    return FilterGroup::PrevDiff;
  default:
    return FilterGroup::NoFix;
  }
}

const char* FilterGroupName(FilterGroup group)
{
  static constexpr const char* kNames[] = {"good", "no fix", "DOP", "GGA/RMC", "speed", "previous"};
  return kNames[static_cast<size_t>(group)];
}

std::string FilterReasonText(const FilterVerdict& verdict)
{
  const auto count = static_cast<int>(verdict.Value);
  switch (verdict.Check) {
  case FilterCheck::None:
    return "";
  case FilterCheck::NoPosition:
    return "no position";
  case FilterCheck::Quality:
    return FormatText("no fix (quality %d)", count);
  case FilterCheck::GSAFix:
    return FormatText("no fix (GSA mode %d)", count);
  case FilterCheck::RMCStatus:
    return FormatText("no fix (RMC status %c)", verdict.Name != 0 ? verdict.Name : '?');
  case FilterCheck::GSASats:
    return FormatText("%d satellites used < 3", count);
  case FilterCheck::GSVSats:
    return FormatText("%d satellites in view < 3", count);
  case FilterCheck::GGASats:
    return FormatText("%d satellites in use < 3", count);
  case FilterCheck::FixedHDOP:
  case FilterCheck::FixedGSADOP:
  case FilterCheck::HDOP:
  case FilterCheck::GSADOP:
    return FormatText("%cDOP %.2f > %.2f", verdict.Name, verdict.Value, verdict.Limit);
  case FilterCheck::MoveDiff:
    return FormatText("GGA/RMC %d m apart > %d m", count, static_cast<int>(verdict.Limit));
  case FilterCheck::SpeedInc:
    return FormatText("speed +%.1f m/s in %g s > %.2f", verdict.Value * verdict.Seconds,
                      verdict.Seconds, verdict.Limit);
  case FilterCheck::PrevDiff:
    return FormatText("steps differ by %d m > %d m", count, static_cast<int>(verdict.Limit));
  }
  return "";
}

std::optional<double> SpeedIncrementFrom(const DataGPS& from, const DataGPS& to)
{
  if (HasAll(from, GPS_VTG) && HasAll(to, GPS_VTG))
    return KmhToMs(std::abs(to.VTG.SpeedKmh - from.VTG.SpeedKmh)) / Seconds(from, to);
  return RMCSpeedIncrementFrom(from, to);
}

std::optional<double> RMCSpeedIncrementFrom(const DataGPS& from, const DataGPS& to)
{
  if (!HasAll(from, GPS_RMC) || !HasAll(to, GPS_RMC))
    return std::nullopt;
  return KmhToMs(KnotsToKmh(std::abs(to.RMC.SpeedKn - from.RMC.SpeedKn))) / Seconds(from, to);
}

int32_t GGADistance(const DataGPS& from, const DataGPS& to)
{
  if (!HasAll(from, GPS_GGA) || !HasAll(to, GPS_GGA))
    return -1;
  return PlaneDistance(from.GGA.Northing, from.GGA.Easting, to.GGA.Northing, to.GGA.Easting);
}

int32_t RMCDistance(const DataGPS& from, const DataGPS& to)
{
  if (!HasAll(from, GPS_RMC) || !HasAll(to, GPS_RMC))
    return -1;
  return PlaneDistance(from.RMC.Northing, from.RMC.Easting, to.RMC.Northing, to.RMC.Easting);
}
