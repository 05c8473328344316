#include "filter.h"

#include "support/checked_math.h"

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

bool AnyDOPAbove(const GSABlock& gsa, double limit)
{
  return gsa.PDOP > limit || gsa.HDOP > limit || gsa.VDOP > limit;
}

bool GSAPassesQuality(const DataGPS& record)
{
  const GSABlock& gsa = record.GSA;
  return (gsa.FixMode == 2 || gsa.FixMode == 3) && !AnyDOPAbove(gsa, kQualityDOPLimit) &&
         record.UsedSatCount() >= kLeastSats;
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

// Test 6: GGA and RMC of one record agree on the plane position.
bool MoveDiffFails(const DataGPS& record, const FilterSettings& settings)
{
  if (!HasAll(record, GPS_GGA | GPS_RMC) || !settings.CheckMoveDiff || settings.MaxMoveDiff <= 0)
    return false;
  const int64_t dN = std::abs(Difference(record.GGA.Northing, record.RMC.Northing));
  const int64_t dE = std::abs(Difference(record.GGA.Easting, record.RMC.Easting));
  return dN > settings.MaxMoveDiff || dE > settings.MaxMoveDiff;
}

// Test 7: the speed changed too fast since the previous record.
bool SpeedIncFails(const DataGPS& record, const FilterSettings& settings, const DataGPS* previous)
{
  if (previous == nullptr || !settings.CheckSpeedInc || previous->Time == 0 ||
      record.Time <= previous->Time)
    return false;
  const double increment = SpeedIncrementFrom(*previous, record).value_or(-1);
  return increment >= 0 && increment > settings.MaxSpeedInc;
}

// Test 8: GGA and RMC report the same step from the previous record.
bool PrevDiffFails(const DataGPS& record, const FilterSettings& settings, const DataGPS* previous)
{
  const uint16_t both = GPS_GGA | GPS_RMC;
  if (!settings.CheckPrevDiff || previous == nullptr || !HasAll(*previous, both) ||
      !HasAll(record, both) || settings.MaxPrevDiff <= 0)
    return false;
  const int32_t gga = GGADistance(*previous, record);
  const int32_t rmc = RMCDistance(*previous, record);
  return gga < 0 || rmc < 0 || std::abs(Difference(gga, rmc)) > settings.MaxPrevDiff;
}

} // namespace

bool HasPosition(const DataGPS& record)
{
  bool ok = false;
  if (record.Flags & GPS_RMC) {
    const RMCBlock& rmc = record.RMC;
    if (BothZero(rmc.Northing, rmc.Easting) || BothZero(rmc.Lat, rmc.Lon) || rmc.Status != 'A')
      return false;
    ok = true;
  }
  if (record.Flags & GPS_GGA) {
    const GGABlock& gga = record.GGA;
    if (BothZero(gga.Northing, gga.Easting) || BothZero(gga.Lat, gga.Lon) || gga.Quality == 0)
      return false;
    ok = true;
  }
  if (record.Flags & GPS_GLL) {
    const GLLBlock& gll = record.GLL;
    if (BothZero(gll.Northing, gll.Easting) || BothZero(gll.Lat, gll.Lon))
      return false;
    ok = true;
  }
  return ok;
}

bool PassesQuality(const DataGPS& record)
{
  if ((record.Flags & (GPS_GGA | GPS_RMC)) == 0)
    return false;
  if ((record.Flags & GPS_GGA) &&
      (!IsKnownQuality(record.GGA.Quality) || record.GGA.HDOP > kQualityDOPLimit))
    return false;
  if ((record.Flags & GPS_GSA) && !GSAPassesQuality(record))
    return false;
  if ((record.Flags & GPS_GSV) && record.GSV.SatsInView < kLeastSats)
    return false;
  return !(record.Flags & GPS_RMC) || record.RMC.Status == 'A';
}

bool IsGoodRecord(const DataGPS& record, const FilterSettings& settings, const DataGPS* previous)
{
  if (!PassesQuality(record) || (record.Flags & (GPS_GGA | GPS_RMC)) == 0)
    return false;
  // The GGA and RMC values are tested whether or not the record has the sentence: a record
  // without GGA (or RMC) data fails here.
  const GGABlock& gga = record.GGA;
  if (gga.Quality == 0 || gga.SatsInUse < kLeastSats || gga.HDOP > settings.MaxDOP)
    return false;
  if (record.RMC.Status != 'A')
    return false;
  if ((record.Flags & GPS_GSA) && AnyDOPAbove(record.GSA, settings.MaxDOP))
    return false;
  return !MoveDiffFails(record, settings) && !SpeedIncFails(record, settings, previous) &&
         !PrevDiffFails(record, settings, previous);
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
