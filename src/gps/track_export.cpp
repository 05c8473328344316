#include "track_export.h"

#include "day_number.h"
#include "gps_data_array.h"
#include "path_points.h"
#include "points_file.h"
#include "support/error.h"
#include "support/log.h"
#include "support/text.h"
#include "time_text.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

constexpr double kFeetPerMetre = 3.280947537649;
constexpr double kNoAltitude = -777; // the format's "not valid"

// The file's numbers and month names must not follow the user's locale (a decimal comma
// would break the comma-separated fields): formatting runs in the C locale.
class CLocaleScope {
public:
  CLocaleScope() : m_previous(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(m_previous); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
  static locale_t CLocale()
  {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
  }

  locale_t m_previous;
};

std::string Header(const DataGPS& first, int pointCount)
{
  return FormatText("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in "
                    "Feet\r\nReserved 3\r\n0,3,65280,Track log - %s,1,0,2,8421376\r\n%d\r\n",
                    TimeText(first.Time, kRecordTimeFormat, TimeZoneShown::Utc).c_str(),
                    pointCount);
}

std::string PointLine(const DataGPS& record, PathType type)
{
  const GeoPoint position = RecordPosition(record, type);
  const double feet = (record.Flags & GPS_GGA) ? record.GGA.Altitude * kFeetPerMetre : kNoAltitude;
  return FormatText("  %3.6lf,  %3.6lf,0,  %4.1lf,%6.7lf, %s, %s\r\n", position.Lat,
                    position.Lon, feet, DayNumber(record.Time),
                    TimeText(record.Time, "%d-%b-%Y", TimeZoneShown::Utc).c_str(),
                    TimeText(record.Time, "%H:%M:%S", TimeZoneShown::Utc).c_str());
}

// The header from the first point, then one line per point.
std::string TrackText(const std::vector<const DataGPS*>& records, PathType type)
{
  CLocaleScope cLocale;
  std::string text = Header(*records.front(), static_cast<int>(records.size()));
  for (const DataGPS* record : records)
    text += PointLine(*record, type);
  return text;
}

} // namespace

// The points with a time, and those without a record, which fail the write as they should.
GPSPointsArray TrackExport::TimedPoints(const GPSPointsArray& points) const
{
  GPSPointsArray timed;
  for (int index : points.Indexes) {
    const DataGPS* record = m_track.Record(index);
    if (record == nullptr || record->Time != 0)
      timed.Indexes.push_back(index);
  }
  return timed;
}

bool TrackExport::Write(const GPSPointsArray& points, const char* path)
{
  const GPSPointsArray timed = TimedPoints(points);
  m_leftOut = static_cast<int>(points.Indexes.size() - timed.Indexes.size());
  if (m_leftOut > 0)
    LogMessage("%s", LeftOutText(m_leftOut).c_str());
  if (timed.Indexes.empty() && m_leftOut > 0) {
    SetErrorText("No point has a time, which a PLT file needs (GPX keeps such points)");
    return false;
  }
  return WritePointsFile(m_track, timed, m_type, path, &TrackText);
}

std::string LeftOutText(int leftOut)
{
  return FormatText("%d points without a time left out of the PLT file", leftOut);
}
