#include "track_export.h"

#include "day_number.h"
#include "gps_data_array.h"
#include "path_points.h"
#include "points_file.h"
#include "support/error.h"
#include "support/text.h"
#include "time_text.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

constexpr double kFeetPerMetre = 3.280947537649;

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
                    TimeText(first.Time).c_str(), pointCount);
}

// A point without a time leaves its date fields blank, which readers of the format fill with
// a date of their own.
std::string PointLine(const DataGPS& record)
{
  const std::string dayNumber =
      record.Time != 0 ? FormatText("%6.7lf", DayNumber(record.Time)) : std::string();
  return FormatText("  %3.6lf,  %3.6lf,0,  %4.1lf,%s, %s, %s\r\n", record.GGA.Lat,
                    record.GGA.Lon, record.GGA.Altitude * kFeetPerMetre, dayNumber.c_str(),
                    TimeText(record.Time, "%d-%b-%Y").c_str(),
                    TimeText(record.Time, "%H:%M:%S").c_str());
}

// The file's text: the header from the first point, then one line per point. False, with
// the error text, at the first index without a record.
bool TrackText(const GPSDataArray& track, const std::vector<int>& indexes, std::string& text)
{
  CLocaleScope cLocale;
  for (int index : indexes) {
    const DataGPS* record = track.Record(index);
    if (record == nullptr) {
      SetErrorText("Invalid data index %d", index);
      return false;
    }
    if (text.empty())
      text = Header(*record, static_cast<int>(indexes.size()));
    text += PointLine(*record);
  }
  return true;
}

} // namespace

bool TrackExport::Write(const GPSPointsArray& points, const char* path) const
{
  return WritePointsFile(m_track, points, path, &TrackText);
}
