#include "gpx_export.h"

#include "gps_data_array.h"
#include "path_points.h"
#include "points_file.h"
#include "support/text.h"
#include "time_text.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

// Degrees to 7 decimals, about a centimetre.
constexpr int kDegreeDecimals = 7;

// std::to_chars never follows the user's locale, so a decimal comma cannot slip into the file.
std::string Number(double value, int decimals)
{
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// The shortest text that reads back as the same value: the altitude as the receiver sent it.
std::string Number(double value)
{
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string XmlEscaped(const std::string& text)
{
  std::string escaped;
  for (char c : text) {
    switch (c) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    case '\'':
      escaped += "&apos;";
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

std::string Header(const DataGPS& first)
{
  const std::string name = FormatText(
      "Track log - %s", TimeText(first.Time, kRecordTimeFormat, TimeZoneShown::Utc).c_str());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trackel\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "  <trk>\n"
         "    <name>" +
         XmlEscaped(name) + "</name>\n    <trkseg>\n";
}

constexpr const char* kFooter = "    </trkseg>\n  </trk>\n</gpx>\n";

// Elevation only where a GGA sentence gave one, time only where the record has one.
std::string PointElement(const DataGPS& record, PathType type)
{
  const GeoPoint position = RecordPosition(record, type);
  std::string element = "      <trkpt lat=\"" + Number(position.Lat, kDegreeDecimals) +
                        "\" lon=\"" + Number(position.Lon, kDegreeDecimals) + "\">";
  if (record.Flags & GPS_GGA)
    element += "<ele>" + Number(record.GGA.Altitude) + "</ele>";
  // ISO 8601 in UTC, which the time value is in.
  if (record.Time != 0)
    element +=
        "<time>" + TimeText(record.Time, "%Y-%m-%dT%H:%M:%SZ", TimeZoneShown::Utc) + "</time>";
  return element + "</trkpt>\n";
}

std::string GpxText(const std::vector<const DataGPS*>& records, PathType type)
{
  std::string text = Header(*records.front());
  for (const DataGPS* record : records)
    text += PointElement(*record, type);
  return text + kFooter;
}

} // namespace

bool GpxExport::Write(const GPSPointsArray& points, const char* path) const
{
  return WritePointsFile(m_track, points, m_type, path, &GpxText);
}
